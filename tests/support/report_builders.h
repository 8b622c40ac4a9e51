// Findings and trace report rows built in one call, for the tests of the code
// that sorts, selects, compiles and renders a trace report.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/row_refs.h"
#include "trace/change_contract.h"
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

// A finding with every field a test names.
inline Finding make_finding(FindingCode code, Priority severity, std::optional<std::string> id,
                            std::optional<std::string> criterion, std::optional<std::string> stage,
                            std::optional<std::string> path, std::optional<unsigned> line,
                            std::string message) {
  Finding f = finding(code, std::move(id), std::move(path), line, std::move(stage),
                      std::move(message));
  f.severity = severity;
  f.criterion = std::move(criterion);
  return f;
}

// A row with a type and a title, and a status for every stage of
// `stage_order` and of `evidence`, complete where it has evidence.
inline RequirementReport make_row(std::string id, std::optional<std::string> type,
                                  std::optional<std::string> title,
                                  std::vector<std::string> required, StageEvidence evidence = {},
                                  const std::vector<std::string>& stage_order = {}) {
  RequirementReport row =
      report_row(std::move(id), std::move(required), std::move(evidence), stage_order);
  row.req_type = std::move(type);
  row.title = std::move(title);
  return row;
}

// Three rows: an untyped incomplete one and two complete rows of type API.
inline TraceReport sample_report() {
  TraceReport report;
  report.stage_order = {"doc", "impl", "unit", "int", "api"};
  report.requirements = {
      make_row("REQ-S", "API", std::nullopt, {"unit"},
               {{"unit", {SignoffEvidence{"https://sign/off"}}}}, report.stage_order),
      make_row("REQ-T", "API", "", {}, {}, report.stage_order),
      make_row("REQ-U", std::nullopt, "Plain \"title\"", {"doc", "impl"},
               {{"doc", {FileEvidence{"docs/a.md", 3}}}, {"api", {FileEvidence{"x.rs", 7}}}},
               report.stage_order),
  };
  report.findings = {
      make_finding(finding_code::kMisplacedTag, Priority::Should, "REQ-S", "tag-placement",
                   "impl", "src/s.rs", 4, "Tag is not on a function"),
      make_finding(finding_code::kMissingStage, Priority::Must, "REQ-U", std::nullopt, "impl",
                   std::nullopt, std::nullopt, "Requirement is missing implementation evidence"),
  };
  return report;
}

inline RowRefs refs(const std::vector<RequirementReport>& rows, std::vector<size_t> order) {
  RowRefs out;
  for (size_t i : order) out.push_back(&rows[i]);
  return out;
}

inline FindingRefs all_findings(const TraceReport& report) {
  FindingRefs out;
  for (const Finding& f : report.findings) out.push_back(&f);
  return out;
}

// A requirement-quality finding, as lint reports it.
inline Finding lint_finding(std::string id, std::string criterion, std::string message,
                            Priority severity = Priority::Must) {
  return make_finding(finding_code::kRequirementQuality, severity, std::move(id),
                      std::move(criterion), std::nullopt, std::nullopt, std::nullopt,
                      std::move(message));
}

// The stages every manifest has, in their order.
inline const std::vector<std::string> kBuiltinStages = {"doc", "impl", "unit", "int"};

// A report row with a status for every builtin stage (plus any extra stage
// named in `evidence`), complete where it has evidence.
inline RequirementReport builtin_row(std::string id, std::vector<std::string> required,
                                     StageEvidence evidence = {},
                                     std::optional<std::string> title = std::nullopt) {
  return make_row(std::move(id), std::nullopt, std::move(title), std::move(required),
                  std::move(evidence), kBuiltinStages);
}

inline TraceReport report_of(std::vector<RequirementReport> rows,
                             std::vector<Finding> findings = {}) {
  return TraceReport{std::move(rows), std::move(findings), kBuiltinStages, {}, 0};
}

// The contract of `ids`, empty after a failed test assertion.
inline ChangeContract compiled(const TraceReport& report, const std::vector<std::string>& ids) {
  auto contract = compile_change_contract(report, ids);
  EXPECT_TRUE(contract.ok()) << (contract.ok() ? "" : contract.error());
  return contract.ok() ? std::move(contract).value() : ChangeContract{};
}

// What the tests of a change contract build it from, brought in with one
// `using namespace testing::contract_builders;`.
namespace contract_builders {
using testing::builtin_row;
using testing::compiled;
using testing::finding;
using testing::report_of;
}  // namespace contract_builders

}  // namespace quorvane::testing
