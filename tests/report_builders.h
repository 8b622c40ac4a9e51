// Findings and trace report rows built in one call, for the tests of the code
// that sorts, selects, compiles and renders a trace report.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "trace/trace.h"

namespace quorvane::testing {

using StageEvidence = std::map<std::string, std::vector<Evidence>>;

// A finding of severity must with the fields a test names.
inline Finding finding(FindingCode code, std::optional<std::string> id = std::nullopt,
                       std::optional<std::string> path = std::nullopt,
                       std::optional<unsigned> line = std::nullopt,
                       std::optional<std::string> stage = std::nullopt,
                       std::string message = "m") {
  Finding result;
  result.code = code;
  result.requirement_id = std::move(id);
  result.path = std::move(path);
  result.line = line;
  result.stage = std::move(stage);
  result.message = std::move(message);
  return result;
}

// A row with a status for every stage of `stage_order` and of `evidence`,
// complete where it has evidence.
inline RequirementReport report_row(std::string id, std::vector<std::string> required,
                                    StageEvidence evidence = {},
                                    const std::vector<std::string>& stage_order = {}) {
  RequirementReport row;
  row.id = std::move(id);
  row.required_stages = std::move(required);
  for (const std::string& stage : stage_order) row.stages[stage] = StageStatus{};
  for (auto& [stage, items] : evidence) {
    row.stages[stage] = StageStatus{!items.empty(), std::move(items)};
  }
  return row;
}

}  // namespace quorvane::testing
