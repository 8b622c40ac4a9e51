#include "report/json_doc.h"

#include <algorithm>

#include "report/json_views.h"

namespace quorvane {

JsonEvidence json_evidence(const Evidence& evidence) {
  JsonEvidence view;
  if (const auto* file = std::get_if<FileEvidence>(&evidence)) {
    view.path = file->path;
    view.line = file->line;
  } else {
    view.url = std::get<SignoffEvidence>(evidence).url;
  }
  return view;
}

JsonStage json_stage(const StageStatus& status) {
  JsonStage view{status.complete, {}};
  for (const Evidence& evidence : status.evidence) view.evidence.push_back(json_evidence(evidence));
  return view;
}

JsonRequirement json_requirement(const RequirementReport& row) {
  JsonRequirement view;
  view.id = row.id;
  if (row.title) view.title = *row.title;
  if (row.req_type) view.type = *row.req_type;
  view.required_stages = &row.required_stages;
  for (const auto& [stage, status] : row.stages) view.stages.emplace(stage, json_stage(status));
  return view;
}

JsonFinding json_finding(const Finding& finding) {
  JsonFinding view;
  view.code = finding.code;
  view.severity = priority_as_str(finding.severity);
  view.requirement_id = finding.requirement_id;
  view.stage = finding.stage;
  view.criterion = finding.criterion;
  view.path = finding.path;
  view.line = finding.line;
  view.suggested_revision = finding.suggested_revision;
  view.message = finding.message;
  return view;
}

void to_json(Json& out, const JsonEvidence& evidence) {
  out = Json::object();
  put_optional(out, "path", evidence.path);
  put_optional(out, "line", evidence.line);
  put_optional(out, "url", evidence.url);
}

void to_json(Json& out, const JsonStage& stage) {
  out = Json::object();
  out["complete"] = stage.complete;
  out["evidence"] = Json::array();
  for (const JsonEvidence& evidence : stage.evidence) out["evidence"].push_back(evidence);
}

void to_json(Json& out, const JsonRequirement& requirement) {
  out = Json::object();
  out["id"] = requirement.id;
  put_optional(out, "title", requirement.title);
  put_optional(out, "type", requirement.type);
  out["requiredStages"] = Json::array();
  if (requirement.required_stages) {
    for (const std::string& stage : *requirement.required_stages) {
      out["requiredStages"].push_back(stage);
    }
  }
  Json stages = Json::object();
  for (const auto& [name, stage] : requirement.stages) append_member(stages, std::string(name), stage);
  out["stages"] = std::move(stages);
}

void to_json(Json& out, const JsonFinding& finding) {
  out = Json::object();
  out["code"] = finding.code;
  out["severity"] = finding.severity;
  put_optional(out, "requirementId", finding.requirement_id);
  put_optional(out, "stage", finding.stage);
  put_optional(out, "criterion", finding.criterion);
  put_optional(out, "path", finding.path);
  put_optional(out, "line", finding.line);
  put_optional(out, "suggestedRevision", finding.suggested_revision);
  out["message"] = finding.message;
}

void to_json(Json& out, const JsonFilter& filter) {
  out = Json::object();
  out["groups"] = filter.groups;
  out["ids"] = filter.ids;
  out["effectiveIds"] = filter.effective_ids;
}

void to_json(Json& out, const JsonSummary& summary) {
  out = Json::object();
  out["requirementCount"] = summary.requirement_count;
  out["completeCount"] = summary.complete_count;
  out["incompleteCount"] = summary.incomplete_count;
  out["findingCount"] = summary.finding_count;
  if (!summary.counts_by_type.empty()) {
    Json counts = Json::object();
    for (const auto& [type, count] : summary.counts_by_type) {
      append_member(counts, std::string(type), count);
    }
    out["countsByType"] = std::move(counts);
  }
}

void to_json(Json& out, const JsonDoc& doc) {
  out = Json::object();
  out["schemaVersion"] = 1;
  out["summary"] = doc.summary;
  if (doc.filter) out["filter"] = *doc.filter;
  out["requirements"] = Json::array();
  for (const JsonRequirement& requirement : doc.requirements) {
    out["requirements"].push_back(requirement);
  }
  out["findings"] = Json::array();
  for (const JsonFinding& finding : doc.findings) out["findings"].push_back(finding);
}

namespace {

TypeCounts counts_by_type(const RowRefs& rows) {
  TypeCounts counts;
  for (const RequirementReport* row : rows) {
    if (row->req_type) ++counts[*row->req_type];
  }
  return counts;
}

TypeCounts counts_by_type(const std::vector<RequirementReport>& rows) {
  RowRefs refs;
  for (const RequirementReport& row : rows) refs.push_back(&row);
  return counts_by_type(refs);
}

}  // namespace

std::string render_trace_json(const TraceReport& report, const RowRefs& rows,
                              const FindingRefs& findings,
                              const std::optional<JsonFilter>& filter) {
  JsonDoc doc;
  if (filter) {
    doc.summary.requirement_count = static_cast<unsigned>(rows.size());
    doc.summary.complete_count = static_cast<unsigned>(
        std::count_if(rows.begin(), rows.end(),
                      [](const RequirementReport* row) { return is_complete(*row); }));
    doc.summary.counts_by_type = counts_by_type(rows);
  } else {
    const TraceSummary summary = summarize_trace(report);
    doc.summary.requirement_count = summary.requirement_count;
    doc.summary.complete_count = summary.complete_count;
    doc.summary.counts_by_type = counts_by_type(report.requirements);
  }
  doc.summary.incomplete_count = doc.summary.requirement_count - doc.summary.complete_count;
  doc.summary.finding_count = static_cast<unsigned>(findings.size());
  doc.filter = filter;
  for (const RequirementReport* row : rows) doc.requirements.push_back(json_requirement(*row));
  for (const Finding* finding : findings) doc.findings.push_back(json_finding(*finding));
  return to_json_text(Json(doc));
}

std::string render_requirements_json(const TraceReport& report, const RowRefs& rows,
                                     const FindingRefs& findings) {
  return render_trace_json(report, rows, findings, std::nullopt);
}

std::string render_requirement_json(const TraceReport& report, const RowRefs& rows) {
  FindingRefs findings;
  for (const Finding& finding : report.findings) findings.push_back(&finding);
  return render_requirements_json(report, rows, findings);
}

}  // namespace quorvane
