/*
 * Builds borrowed JSON views of trace records and writes them, and assembles the document of list,
 * check and trace from rows and findings chosen by the caller. The json_* functions turn a record
 * into a view whose strings and vectors point into that record, so a view is valid only while the
 * report lives. The write_json overloads stream each view to the JsonWriter and leave out absent
 * optionals. render_trace_json fills a JsonDoc, whose summary is counted from the rows or from the
 * whole report, and hands it to render_json_text.
 */
#include "report/json_doc.h"

#include <algorithm>

#include "report/json_views.h"

namespace quorvane {

// A file evidence sets path and line; any other evidence sets only url. write_json then omits the
// unset members, giving {"path":…,"line":…} or {"url":…}.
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

// Keeps a pointer to the status's evidence vector, so the status must outlive the view.
JsonStage json_stage(const StageStatus& status) { return JsonStage{status.complete, &status.evidence}; }

// id, title and type view the row's strings, and the stage members point at the row's containers,
// so nothing is copied.
JsonRequirement json_requirement(const RequirementReport& row) {
  JsonRequirement view;
  view.id = row.id;
  if (row.title) view.title = *row.title;
  if (row.req_type) view.type = *row.req_type;
  view.required_stages = &row.required_stages;
  view.stages = &row.stages;
  return view;
}

// severity becomes the text that priority_as_str returns; every other member is taken over as it
// stands.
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

void write_optional(JsonWriter& json, std::string_view key, const std::optional<std::string_view>& value) {
  if (!value) return;
  json.key(key);
  json.string(*value);
}

void write_optional(JsonWriter& json, std::string_view key, const std::optional<unsigned>& value) {
  if (!value) return;
  json.key(key);
  json.number(*value);
}

void write_json(JsonWriter& json, const JsonEvidence& evidence) {
  json.begin_object();
  write_optional(json, "path", evidence.path);
  write_optional(json, "line", evidence.line);
  write_optional(json, "url", evidence.url);
  json.end_object();
}

void write_json(JsonWriter& json, const JsonStage& stage) {
  json.begin_object();
  json.key("complete");
  json.boolean(stage.complete);
  json.key("evidence");
  json.begin_array();
  for (const Evidence& evidence : *stage.evidence) write_json(json, json_evidence(evidence));
  json.end_array();
  json.end_object();
}

// Title and type come right after id here, unlike the byte-ordered targets of the contract
// document. Stages follow the map's order.
void write_json(JsonWriter& json, const JsonRequirement& requirement) {
  json.begin_object();
  json.key("id");
  json.string(requirement.id);
  write_optional(json, "title", requirement.title);
  write_optional(json, "type", requirement.type);
  json.key("requiredStages");
  json.begin_array();
  for (const std::string& stage : *requirement.required_stages) json.string(stage);
  json.end_array();
  json.key("stages");
  json.begin_object();
  for (const auto& [name, status] : *requirement.stages) {
    json.key(name);
    write_json(json, json_stage(status));
  }
  json.end_object();
  json.end_object();
}

void write_json(JsonWriter& json, const JsonFinding& finding) {
  json.begin_object();
  json.key("code");
  json.string(finding.code);
  json.key("severity");
  json.string(finding.severity);
  write_optional(json, "requirementId", finding.requirement_id);
  write_optional(json, "stage", finding.stage);
  write_optional(json, "criterion", finding.criterion);
  write_optional(json, "path", finding.path);
  write_optional(json, "line", finding.line);
  write_optional(json, "suggestedRevision", finding.suggested_revision);
  json.key("message");
  json.string(finding.message);
  json.end_object();
}

namespace {

void write_strings(JsonWriter& json, std::string_view key, const std::vector<std::string>& texts) {
  json.key(key);
  json.begin_array();
  for (const std::string& text : texts) json.string(text);
  json.end_array();
}

}  // namespace

void write_json(JsonWriter& json, const JsonFilter& filter) {
  json.begin_object();
  write_strings(json, "groups", filter.groups);
  write_strings(json, "ids", filter.ids);
  write_strings(json, "effectiveIds", filter.effective_ids);
  json.end_object();
}

void write_json(JsonWriter& json, const JsonSummary& summary) {
  json.begin_object();
  json.key("requirementCount");
  json.number(summary.requirement_count);
  json.key("completeCount");
  json.number(summary.complete_count);
  json.key("incompleteCount");
  json.number(summary.incomplete_count);
  json.key("findingCount");
  json.number(summary.finding_count);
  if (!summary.counts_by_type.empty()) {
    json.key("countsByType");
    json.begin_object();
    for (const auto& [type, count] : summary.counts_by_type) {
      json.key(type);
      json.number(count);
    }
    json.end_object();
  }
  json.end_object();
}

// `filter` points at an optional, and the "filter" member is written only when that optional holds
// a value, between the summary and the requirements.
void write_json(JsonWriter& json, const JsonDoc& doc) {
  json.begin_object();
  json.key("schemaVersion");
  json.number(1);
  json.key("summary");
  write_json(json, doc.summary);
  if (*doc.filter) {
    json.key("filter");
    write_json(json, **doc.filter);
  }
  json.key("requirements");
  json.begin_array();
  for (const RequirementReport* row : *doc.requirements) write_json(json, json_requirement(*row));
  json.end_array();
  json.key("findings");
  json.begin_array();
  for (const Finding* finding : *doc.findings) write_json(json, json_finding(*finding));
  json.end_array();
  json.end_object();
}

namespace {

// Only typed rows are counted. The keys view the rows' type strings and come out in byte order
// from the map. For example, types "func", "func" and one untyped row give {"func": 2}.
TypeCounts counts_by_type(const RowRefs& rows) {
  TypeCounts counts;
  for (const RequirementReport* row : rows) {
    if (row->req_type) ++counts[*row->req_type];
  }
  return counts;
}

// Builds one pointer per row so the counting is shared with the RowRefs overload.
TypeCounts counts_by_type(const std::vector<RequirementReport>& rows) {
  RowRefs refs;
  for (const RequirementReport& row : rows) refs.push_back(&row);
  return counts_by_type(refs);
}

}  // namespace

// With a filter, every count comes from `rows`. Without one, the total and complete counts come
// from summarize_trace over the whole report, and the type counts come from all its requirements.
// The finding count is always the size of `findings`.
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
  // Derived rather than counted: 5 requirements with 3 complete give 2 incomplete.
  doc.summary.incomplete_count = doc.summary.requirement_count - doc.summary.complete_count;
  doc.summary.finding_count = static_cast<unsigned>(findings.size());
  // The doc holds the addresses of the arguments, which stay alive through the render_json_text
  // call below.
  doc.filter = &filter;
  doc.requirements = &rows;
  doc.findings = &findings;
  return render_json_text([&](JsonWriter& json) { write_json(json, doc); });
}

std::string render_requirements_json(const TraceReport& report, const RowRefs& rows,
                                     const FindingRefs& findings) {
  return render_trace_json(report, rows, findings, std::nullopt);
}

// Collects a pointer to every finding of the report, whatever rows are passed.
std::string render_requirement_json(const TraceReport& report, const RowRefs& rows) {
  FindingRefs findings;
  for (const Finding& finding : report.findings) findings.push_back(&finding);
  return render_requirements_json(report, rows, findings);
}

}  // namespace quorvane
