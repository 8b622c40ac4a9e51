#include "report/json_contract.h"

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "report/json_doc.h"
#include "report/json_views.h"

namespace quorvane {
namespace {

Json summary_json(const ChangeContract& contract) {
  return Json{{"targetCount", contract.targets.size()},
              {"relatedCount", contract.related.size()},
              {"obligationCount", contract.obligations.size()},
              {"unsatisfiedObligationCount", unsatisfied_count(contract)},
              {"contextFileCount", contract.context_files.size()},
              {"findingCount", contract.findings.size()}};
}

// The targets are the "requirements" of the trace document, read back as
// generic JSON, whose objects keep their keys in byte order; written again,
// every object inside the targets lists its keys that way.
Json targets_json(const ChangeContract& contract, const TraceReport& report) {
  RowRefs rows;
  for (const auto& target : contract.targets) rows.push_back(&target);
  const auto generic = nlohmann::json::parse(render_requirements_json(report, rows, {}), nullptr,
                                             /*allow_exceptions=*/false);
  if (!generic.is_object() || !generic.contains("requirements") ||
      !generic["requirements"].is_array()) {
    return Json::array();
  }
  return Json(generic["requirements"]);
}

Json obligation_json(const Obligation& obligation) {
  Json evidence = Json::array();
  for (const auto& item : obligation.evidence) evidence.push_back(json_evidence(item));
  return Json{{"requirementId", obligation.requirement_id},
              {"stage", obligation.stage},
              {"satisfied", obligation.satisfied},
              {"evidence", std::move(evidence)}};
}

Json related_json(const RelatedRequirement& related) {
  Json out = Json::object();
  out["id"] = related.id;
  put_optional(out, "title", related.title);
  out["sharedFiles"] = related.shared_files;
  return out;
}

Json context_tag_json(const ContextTag& tag) {
  Json out = Json::object();
  out["requirementId"] = tag.requirement_id;
  out["stage"] = tag.stage;
  out["line"] = tag.line;
  put_optional(out, "enclosingSymbol", tag.enclosing_symbol);
  return out;
}

Json context_file_json(const ContextFile& file) {
  Json out = Json::object();
  out["path"] = file.path;
  put_optional(out, "resolution", file.resolution);
  Json tags = Json::array();
  for (const auto& tag : file.tags) tags.push_back(context_tag_json(tag));
  out["tags"] = std::move(tags);
  return out;
}

// Criterion and suggested revision are never part of a contract finding.
Json finding_json(const Finding& finding) {
  JsonFinding view = json_finding(finding);
  view.criterion.reset();
  view.suggested_revision.reset();
  return Json(view);
}

template <class Item, class Convert>
Json array_of(const std::vector<Item>& items, Convert convert) {
  Json out = Json::array();
  for (const auto& item : items) out.push_back(convert(item));
  return out;
}

}  // namespace

std::string render_contract_json(const ChangeContract& contract, const TraceReport& report) {
  Json doc = Json::object();
  doc["schemaVersion"] = 1;
  doc["kind"] = "changeContract";
  doc["summary"] = summary_json(contract);
  doc["targets"] = targets_json(contract, report);
  doc["obligations"] = array_of(contract.obligations, obligation_json);
  doc["related"] = array_of(contract.related, related_json);
  doc["contextFiles"] = array_of(contract.context_files, context_file_json);
  doc["annotations"] = Json::array();
  doc["findings"] = array_of(contract.findings, finding_json);
  return to_json_text(doc);
}

}  // namespace quorvane
