// The JSON views of the trace report's records, for the renderers that write
// JSON. A view borrows the report's texts and is written straight to a
// JsonWriter, one record at a time, so no copy of the report is ever built
// beside the document.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json_text.h"
#include "report/json_doc.h"
#include "report/row_refs.h"
#include "trace/trace.h"

namespace quorvane {

struct JsonEvidence {
  std::optional<std::string_view> path;
  std::optional<unsigned> line;
  std::optional<std::string_view> url;
};

struct JsonStage {
  bool complete = false;
  const std::vector<Evidence>* evidence = nullptr;
};

using StageMap = std::map<std::string, StageStatus, std::less<>>;

struct JsonRequirement {
  std::string_view id;
  std::optional<std::string_view> title;
  std::optional<std::string_view> type;
  const std::vector<std::string>* required_stages = nullptr;
  const StageMap* stages = nullptr;  // byte order of the stage names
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
  const std::optional<JsonFilter>* filter = nullptr;
  const RowRefs* requirements = nullptr;
  const FindingRefs* findings = nullptr;
};

JsonEvidence json_evidence(const Evidence& evidence);
JsonStage json_stage(const StageStatus& status);
JsonRequirement json_requirement(const RequirementReport& row);
JsonFinding json_finding(const Finding& finding);

// A member written only when its value is present: null is never written.
void write_optional(JsonWriter& json, std::string_view key, const std::optional<std::string_view>& value);
void write_optional(JsonWriter& json, std::string_view key, const std::optional<unsigned>& value);

void write_json(JsonWriter& json, const JsonEvidence& evidence);
void write_json(JsonWriter& json, const JsonStage& stage);
void write_json(JsonWriter& json, const JsonRequirement& requirement);
void write_json(JsonWriter& json, const JsonFinding& finding);
void write_json(JsonWriter& json, const JsonFilter& filter);
void write_json(JsonWriter& json, const JsonSummary& summary);
void write_json(JsonWriter& json, const JsonDoc& doc);

}  // namespace quorvane
