/*
 * Tests evaluate_trace, which turns a Manifest and a ScanResult into a TraceReport of
 * per-requirement stage status plus findings. They also cover the helpers around it:
 * summarize_trace, missing_stage_message, sort_findings, merge_findings and is_complete. The tests
 * pin down several rules: evidence is deduplicated and ordered, rows and stages follow fixed
 * orders, and findings are sorted by code, then id, path, line and stage. The describe helper
 * flattens each finding into one string, so a whole ordered list can be compared in a single
 * assertion.
 */
#include "trace/trace.h"

#include <gtest/gtest.h>

#include "manifest/manifest.h"
#include "support/manifest_builders.h"
#include "support/report_builders.h"
#include "scan/scan_result.h"

namespace quorvane {
namespace {

using testing::requirement;

// One line per finding: code, id, path, line, stage, severity.
std::vector<std::string> describe(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const Finding& f : findings) {
    // Absent optional fields print as "-", so every line keeps six space-separated fields and a
    // missing value stays visible in the expected lists.
    out.push_back(std::string(f.code) + " " + f.requirement_id.value_or("-") + " " +
                  f.path.value_or("-") + " " +
                  (f.line ? std::to_string(*f.line) : std::string("-")) + " " +
                  f.stage.value_or("-") + " " + std::string(priority_as_str(f.severity)));
  }
  return out;
}

TEST(Trace, EvidenceIsDeduplicatedAndOrderedFilesBeforeSignoffs) {
  Manifest manifest;
  manifest.requirements = {requirement("REQ-A", std::nullopt, {"impl"})};
  manifest.signoffs = {{"REQ-A", "impl", "https://z"},
                       {"REQ-A", "impl", "https://a"},
                       {"REQ-A", "impl", "https://z"}};
  ScanResult scan;
  scan.tags = {{"impl", "REQ-A", "src/b.cpp", 3},
               {"impl", "REQ-A", "src/a.cpp", 9},
               {"impl", "REQ-A", "src/b.cpp", 1},
               {"impl", "REQ-A", "src/a.cpp", 9}};

  TraceReport report = evaluate_trace(manifest, scan);

  ASSERT_EQ(report.requirements.size(), 1u);
  const StageStatus& impl = report.requirements[0].stages.at("impl");
  EXPECT_TRUE(impl.complete);
  // Files sort by path and then numerically by line, so a.cpp 9 comes before b.cpp 1 and b.cpp 1
  // before b.cpp 3. Sign-offs follow all files, sorted by their text.
  std::vector<Evidence> expected = {FileEvidence{"src/a.cpp", 9}, FileEvidence{"src/b.cpp", 1},
                                    FileEvidence{"src/b.cpp", 3}, SignoffEvidence{"https://a"},
                                    SignoffEvidence{"https://z"}};
  EXPECT_EQ(impl.evidence, expected);
  EXPECT_TRUE(report.findings.empty());
}

// A piece repeats only within its own requirement and stage, and a sign-off
// never repeats a file position, whatever the texts.
TEST(Trace, RepeatsAreFoundWithinOneRequirementAndStage) {
  Manifest manifest;
  manifest.requirements = {requirement("REQ-A", std::nullopt, {}),
                           requirement("REQ-B", std::nullopt, {})};
  // Each sign-off text equals a tag path, yet it still appears as separate SignoffEvidence next to
  // the file positions. The two REQ-A impl sign-offs collapse into one.
  manifest.signoffs = {{"REQ-A", "impl", "src/a.cpp"},
                       {"REQ-A", "unit", "src/a.cpp"},
                       {"REQ-A", "impl", "src/a.cpp"}};
  ScanResult scan;
  // Three rounds push identical tags, so each requirement, stage, path and line combination occurs
  // three times but must yield one entry.
  for (int round = 0; round < 3; ++round) {
    scan.tags.push_back({"impl", "REQ-A", "src/a.cpp", 2});
    scan.tags.push_back({"unit", "REQ-A", "src/a.cpp", 2});
    scan.tags.push_back({"impl", "REQ-B", "src/a.cpp", 2});
    scan.tags.push_back({"impl", "REQ-A", "src/a.cpp", 1});
  }

  TraceReport report = evaluate_trace(manifest, scan);

  ASSERT_EQ(report.requirements.size(), 2u);
  const auto& a = report.requirements[0].stages;
  const auto& b = report.requirements[1].stages;
  EXPECT_EQ(a.at("impl").evidence,
            (std::vector<Evidence>{FileEvidence{"src/a.cpp", 1}, FileEvidence{"src/a.cpp", 2},
                                   SignoffEvidence{"src/a.cpp"}}));
  EXPECT_EQ(a.at("unit").evidence, (std::vector<Evidence>{FileEvidence{"src/a.cpp", 2},
                                                          SignoffEvidence{"src/a.cpp"}}));
  // REQ-B shares the exact file position with REQ-A but keeps its own copy. Its unit entry exists,
  // though empty, because every row carries every stage.
  EXPECT_EQ(b.at("impl").evidence, (std::vector<Evidence>{FileEvidence{"src/a.cpp", 2}}));
  EXPECT_TRUE(b.at("unit").evidence.empty());
}

TEST(Trace, RowsStagesAndFindingsFollowTheFixedOrders) {
  Manifest manifest;
  manifest.stages = {{"perf", std::nullopt}};
  Requirement b = requirement("REQ-B", std::nullopt, {"unit", "doc", "unit"}, Priority::Could);
  b.title = "Bee";
  b.req_type = "API";
  manifest.requirements = {b, requirement("REQ-A", std::nullopt, {}),
                           requirement("REQ-C", std::nullopt, {"doc"})};
  manifest.signoffs = {{"REQ-C", "doc", "https://signed"}};
  manifest.groups = {{"core", {"REQ-B"}}};
  ScanResult scan;
  scan.tags = {{"perf", "REQ-A", "p.rs", 2},
               {"unit", "REQ-NOPE", "t.rs", 5},
               {"impl", "REQ-NOPE", "t.rs", 5},
               {"doc", "REQ-ALSO", "a.md", 1}};
  // A malformed token becomes a parse_error carrying its path and line but no requirement id.
  scan.malformed = {{"z.rs", 4}};
  // The unreadable reason is copied verbatim as the scan_error message, as checked further down.
  scan.unreadable = {{"bin.dat", "stream did not contain valid UTF-8"}};

  TraceReport report = evaluate_trace(manifest, scan);

  // The four built-in stages come first in this fixed order, followed by custom stages from the
  // manifest.
  EXPECT_EQ(report.stage_order,
            (std::vector<std::string>{"doc", "impl", "unit", "int", "perf"}));
  ASSERT_EQ(report.requirements.size(), 3u);
  EXPECT_EQ(report.requirements[0].id, "REQ-A");
  EXPECT_EQ(report.requirements[1].id, "REQ-B");
  EXPECT_EQ(report.requirements[1].title, "Bee");
  EXPECT_EQ(report.requirements[1].req_type, "API");
  // Required stages are kept exactly as declared, including the repeated "unit".
  EXPECT_EQ(report.requirements[1].required_stages,
            (std::vector<std::string>{"unit", "doc", "unit"}));
  for (const RequirementReport& row : report.requirements) {
    // Three rows times five stages each: a stage key exists in a row whether or not it is required
    // or has evidence.
    EXPECT_EQ(row.stages.size(), 5u) << row.id;
  }
  // An unrequired custom stage with evidence is complete and raises nothing.
  EXPECT_TRUE(report.requirements[0].stages.at("perf").complete);
  EXPECT_TRUE(is_complete(report.requirements[0]));
  EXPECT_TRUE(is_complete(report.requirements[2]));
  // REQ-B requires unit and doc but has no evidence for either. REQ-C's doc requirement is met by
  // a sign-off alone.
  EXPECT_FALSE(is_complete(report.requirements[1]));
  ASSERT_EQ(report.groups.size(), 1u);
  EXPECT_EQ(report.groups[0].name, "core");
  EXPECT_EQ(report.not_placement_judged, 0u);

  // missing_stage findings take the requirement's priority, so Could prints as "could", while the
  // scan-derived findings here print "must". Each listed required stage raises its own finding,
  // which is why "unit" appears twice. REQ-NOPE tagged at two stages in one spot gives two
  // identical lines because these findings carry no stage.
  EXPECT_EQ(describe(report.findings), (std::vector<std::string>{
                                           "missing_stage REQ-B - - doc could",
                                           "missing_stage REQ-B - - unit could",
                                           "missing_stage REQ-B - - unit could",
                                           "parse_error - z.rs 4 - must",
                                           "scan_error - bin.dat - - must",
                                           "undeclared_id REQ-ALSO a.md 1 - must",
                                           "undeclared_id REQ-NOPE t.rs 5 - must",
                                           "undeclared_id REQ-NOPE t.rs 5 - must",
                                       }));
  EXPECT_EQ(report.findings[6].message, "Tag references an ID not declared in the manifest");
  EXPECT_EQ(report.findings[3].message, "Tag-shaped token does not match [stage->REQ-ID]");
  EXPECT_EQ(report.findings[4].message, "stream did not contain valid UTF-8");
  EXPECT_EQ(report.findings[0].message, "Requirement is missing documentation evidence");

  // The count of 8 is three missing_stage, one parse_error, one scan_error and three undeclared_id
  // findings. Two rows are complete: REQ-A and REQ-C.
  TraceSummary summary = summarize_trace(report);
  EXPECT_EQ(summary.requirement_count, 3u);
  EXPECT_EQ(summary.complete_count, 2u);
  EXPECT_EQ(summary.incomplete_count, 1u);
  EXPECT_EQ(summary.finding_count, 8u);
}

TEST(Trace, EmptyManifestAndScanGiveAnEmptyReport) {
  TraceReport report = evaluate_trace(Manifest{}, ScanResult{});
  EXPECT_TRUE(report.requirements.empty());
  EXPECT_TRUE(report.findings.empty());
  TraceSummary summary = summarize_trace(report);
  // The counts are unsigned, so a zero sum means each count is zero.
  EXPECT_EQ(summary.requirement_count + summary.complete_count + summary.incomplete_count +
                summary.finding_count,
            0u);
}

TEST(TraceMissingStageMessage, BuiltinWordsAndCustomNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"doc", "Requirement is missing documentation evidence"},
      {"impl", "Requirement is missing implementation evidence"},
      {"unit", "Requirement is missing unit test evidence"},
      {"int", "Requirement is missing integration test evidence"},
      {"perf-x", "Requirement is missing perf-x evidence"},
  };
  // The four built-in stage codes map to descriptive words, and any other stage name is inserted
  // into the message unchanged.
  for (const auto& [stage, message] : cases) EXPECT_EQ(missing_stage_message(stage), message);
}

using testing::finding;

TEST(TraceSortFindings, CodeThenIdPathLineStageWithMissingValuesFirst) {
  using namespace finding_code;
  std::vector<Finding> findings = {
      finding(kUndeclaredId, "REQ-A", "a", 1, std::nullopt),
      finding(kScanError, std::nullopt, "a", std::nullopt, std::nullopt),
      finding(kRequirementQuality, "REQ-A", std::nullopt, std::nullopt, std::nullopt),
      finding(kParseError, std::nullopt, "a", 2, std::nullopt),
      finding(kMissingStage, "REQ-B", std::nullopt, std::nullopt, "doc"),
      finding(kMissingStage, "REQ-A", std::nullopt, std::nullopt, "unit"),
      finding(kMissingStage, "REQ-A", std::nullopt, std::nullopt, "doc"),
      finding(kMisplacedTag, "REQ-A", "b", 10, "impl"),
      finding(kMisplacedTag, "REQ-A", "b", 9, "impl"),
      finding(kMisplacedTag, "REQ-A", "a", 50, "impl"),
      finding(kMisplacedTag, std::nullopt, "z", 1, "impl"),
      finding(kParseError, std::nullopt, "a", std::nullopt, std::nullopt),
  };
  // Codes order alphabetically as strings. Within a code, an absent id sorts first, which puts the
  // z finding ahead of REQ-A a. Lines compare numerically, 9 before 10, with an absent line before
  // 2. Stage is the last key, doc before unit.
  sort_findings(findings);
  EXPECT_EQ(describe(findings), (std::vector<std::string>{
                                    "misplaced_tag - z 1 impl must",
                                    "misplaced_tag REQ-A a 50 impl must",
                                    "misplaced_tag REQ-A b 9 impl must",
                                    "misplaced_tag REQ-A b 10 impl must",
                                    "missing_stage REQ-A - - doc must",
                                    "missing_stage REQ-A - - unit must",
                                    "missing_stage REQ-B - - doc must",
                                    "parse_error - a - - must",
                                    "parse_error - a 2 - must",
                                    "requirement_quality REQ-A - - - must",
                                    "scan_error - a - - must",
                                    "undeclared_id REQ-A a 1 - must",
                                }));
}

TEST(TraceMergeFindings, EmptyListLeavesOrderAndNonEmptyResorts) {
  TraceReport report;
  report.findings = {finding(finding_code::kUndeclaredId, "REQ-A", "a", 1, std::nullopt),
                     finding(finding_code::kMissingStage, "REQ-A", std::nullopt, std::nullopt,
                             "doc")};
  // An empty batch leaves the existing order untouched, so undeclared_id stays first even though a
  // sort would move it.
  merge_findings(report, {});
  EXPECT_EQ(report.findings[0].code, finding_code::kUndeclaredId);

  // A non-empty batch is added and the whole list is re-sorted, so the new misplaced_tag lands
  // first.
  merge_findings(report, {finding(finding_code::kMisplacedTag, "REQ-A", "a", 1, "impl", "m")});
  EXPECT_EQ(describe(report.findings), (std::vector<std::string>{
                                           "misplaced_tag REQ-A a 1 impl must",
                                           "missing_stage REQ-A - - doc must",
                                           "undeclared_id REQ-A a 1 - must",
                                       }));
}

TEST(TraceIsComplete, RequiredStageWithoutEntryIsIncomplete) {
  RequirementReport row;
  row.required_stages = {"doc"};
  // A required stage that has no entry in the stages map counts as incomplete rather than failing
  // the lookup.
  EXPECT_FALSE(is_complete(row));
  row.stages["doc"] = StageStatus{true, {SignoffEvidence{"u"}}};
  EXPECT_TRUE(is_complete(row));
  row.required_stages.clear();
  row.stages.clear();
  // With nothing required, a row is complete even when its stages map is empty.
  EXPECT_TRUE(is_complete(row));
}

}  // namespace
}  // namespace quorvane
