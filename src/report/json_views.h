// The JSON views of the trace report's records and the JsonDoc built from
// them, for the renderers that write JSON.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_text.h"
#include "report/json_doc.h"
#include "trace/trace.h"

namespace quorvane {

// The Json* records are views: they borrow the report's texts while a document is built.

struct JsonEvidence {
  std::optional<std::string_view> path;
  std::optional<unsigned> line;
  std::optional<std::string_view> url;
};

struct JsonStage {
  bool complete = false;
  std::vector<JsonEvidence> evidence;
};

struct JsonRequirement {
  std::string_view id;
  std::optional<std::string_view> title;
  std::optional<std::string_view> type;
  const std::vector<std::string>* required_stages = nullptr;
  std::map<std::string_view, JsonStage> stages;  // byte order of the stage names
};

struct JsonFinding {
  std::string_view code;
  std::string_view severity;
  std::optional<std::string_view> requirement_id;
  std::optional<std::string_view> stage;
  std::optional<std::string_view> criterion;
  std::optional<std::string_view> path;
  std::optional<unsigned> line;
  std::optional<std::string_view> suggested_revision;
  std::string_view message;
};

using TypeCounts = std::map<std::string_view, unsigned>;

struct JsonSummary {
  unsigned requirement_count = 0;
  unsigned complete_count = 0;
  unsigned incomplete_count = 0;
  unsigned finding_count = 0;
  TypeCounts counts_by_type;  // left out of the document when empty
};

struct JsonDoc {
  JsonSummary summary;
  std::optional<JsonFilter> filter;
  std::vector<JsonRequirement> requirements;
  std::vector<JsonFinding> findings;
};

JsonEvidence json_evidence(const Evidence& evidence);
JsonStage json_stage(const StageStatus& status);
JsonRequirement json_requirement(const RequirementReport& row);
JsonFinding json_finding(const Finding& finding);

void to_json(Json& out, const JsonEvidence& evidence);
void to_json(Json& out, const JsonStage& stage);
void to_json(Json& out, const JsonRequirement& requirement);
void to_json(Json& out, const JsonFinding& finding);
void to_json(Json& out, const JsonFilter& filter);
void to_json(Json& out, const JsonSummary& summary);
void to_json(Json& out, const JsonDoc& doc);

}  // namespace quorvane
