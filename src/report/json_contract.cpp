/*
 * Writes the change contract as one JSON document. It holds fixed schema and kind members, a
 * summary of counts, then arrays of targets, obligations, related requirements, context files, an
 * empty annotations array, and findings. Each record is streamed to the JsonWriter by a small
 * writer. Targets are written with their keys in byte order, while obligations and findings reuse
 * the shared views of json_views.h and keep those views' key order.
 */
#include "report/json_contract.h"

#include "platform/json_text.h"
#include "report/json_views.h"

namespace quorvane {
namespace {

void write_count(JsonWriter& json, std::string_view key, std::size_t count) {
  json.key(key);
  json.number(count);
}

// Writes six counts under "summary". Each is the size of one of the contract's vectors, except the
// unsatisfied count, which comes from unsatisfied_count.
void write_summary(JsonWriter& json, const ChangeContract& contract) {
  json.begin_object();
  write_count(json, "targetCount", contract.targets.size());
  write_count(json, "relatedCount", contract.related.size());
  write_count(json, "obligationCount", contract.obligations.size());
  write_count(json, "unsatisfiedObligationCount", unsatisfied_count(contract));
  write_count(json, "contextFileCount", contract.context_files.size());
  write_count(json, "findingCount", contract.findings.size());
  json.end_object();
}

// The targets are the trace document's requirement objects with the members
// of every object in byte order of their keys, as a generic JSON value that
// orders its keys would write them: unlike the same objects in the trace
// document, a file evidence reads "line" before "path".
void write_target_evidence(JsonWriter& json, const Evidence& evidence) {
  json.begin_object();
  if (const auto* file = std::get_if<FileEvidence>(&evidence)) {
    json.key("line");
    json.number(file->line);
    json.key("path");
    json.string(file->path);
  } else {
    json.key("url");
    json.string(std::get<SignoffEvidence>(evidence).url);
  }
  json.end_object();
}

// Keys go out as id, requiredStages, stages, title, type, which is their byte order. Title and
// type therefore come last, and each is left out when absent.
void write_target(JsonWriter& json, const RequirementReport& row) {
  json.begin_object();
  json.key("id");
  json.string(row.id);
  json.key("requiredStages");
  json.begin_array();
  for (const std::string& stage : row.required_stages) json.string(stage);
  json.end_array();
  // Stage names are ASCII, so the map's order is the byte order of the keys
  // as written.
  json.key("stages");
  json.begin_object();
  for (const auto& [name, status] : row.stages) {
    json.key(name);
    json.begin_object();
    json.key("complete");
    json.boolean(status.complete);
    json.key("evidence");
    json.begin_array();
    for (const Evidence& evidence : status.evidence) write_target_evidence(json, evidence);
    json.end_array();
    json.end_object();
  }
  json.end_object();
  write_optional(json, "title", row.title);
  write_optional(json, "type", row.req_type);
  json.end_object();
}

// Evidence here goes through json_evidence and the shared writer, so a file evidence reads "path"
// before "line", unlike the same evidence inside a target.
void write_obligation(JsonWriter& json, const Obligation& obligation) {
  json.begin_object();
  json.key("requirementId");
  json.string(obligation.requirement_id);
  json.key("stage");
  json.string(obligation.stage);
  json.key("satisfied");
  json.boolean(obligation.satisfied);
  json.key("evidence");
  json.begin_array();
  for (const Evidence& evidence : obligation.evidence) write_json(json, json_evidence(evidence));
  json.end_array();
  json.end_object();
}

void write_related(JsonWriter& json, const RelatedRequirement& related) {
  json.begin_object();
  json.key("id");
  json.string(related.id);
  write_optional(json, "title", related.title);
  json.key("sharedFiles");
  json.begin_array();
  for (const std::string& path : related.shared_files) json.string(path);
  json.end_array();
  json.end_object();
}

// "line" is always written; "enclosingSymbol" appears only when the tag has one.
void write_context_tag(JsonWriter& json, const ContextTag& tag) {
  json.begin_object();
  json.key("requirementId");
  json.string(tag.requirement_id);
  json.key("stage");
  json.string(tag.stage);
  json.key("line");
  json.number(tag.line);
  write_optional(json, "enclosingSymbol", tag.enclosing_symbol);
  json.end_object();
}

// "resolution" is left out when absent. The tags follow in the contract's order.
void write_context_file(JsonWriter& json, const ContextFile& file) {
  json.begin_object();
  json.key("path");
  json.string(file.path);
  write_optional(json, "resolution", file.resolution);
  json.key("tags");
  json.begin_array();
  for (const ContextTag& tag : file.tags) write_context_tag(json, tag);
  json.end_array();
  json.end_object();
}

// Criterion and suggested revision are never part of a contract finding.
void write_finding(JsonWriter& json, const Finding& finding) {
  // The criterion and revision are cleared on a local copy of the view, so the finding itself is
  // left unchanged.
  JsonFinding view = json_finding(finding);
  view.criterion.reset();
  view.suggested_revision.reset();
  write_json(json, view);
}

// Writes `key` and then an array whose items are each written by `write`, which takes the writer
// and one item. An empty vector still gives "[]".
template <class Item, class Write>
void write_array(JsonWriter& json, std::string_view key, const std::vector<Item>& items, Write write) {
  json.key(key);
  json.begin_array();
  for (const Item& item : items) write(json, item);
  json.end_array();
}

}  // namespace

// The report parameter is unnamed and never read; every value comes from the contract. The
// annotations array is always written empty, and the top-level members appear in the order written
// here.
std::string render_contract_json(const ChangeContract& contract, const TraceReport&) {
  return render_json_text([&](JsonWriter& json) {
    json.begin_object();
    json.key("schemaVersion");
    json.number(1);
    json.key("kind");
    json.string("changeContract");
    json.key("summary");
    write_summary(json, contract);
    write_array(json, "targets", contract.targets, write_target);
    write_array(json, "obligations", contract.obligations, write_obligation);
    write_array(json, "related", contract.related, write_related);
    write_array(json, "contextFiles", contract.context_files, write_context_file);
    json.key("annotations");
    json.begin_array();
    json.end_array();
    write_array(json, "findings", contract.findings, write_finding);
    json.end_object();
  });
}

}  // namespace quorvane
