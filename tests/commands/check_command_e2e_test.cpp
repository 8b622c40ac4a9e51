/*
 * Runs `check` end to end on the report fixtures. It checks how the --fail-on level, the --type,
 * --group and --ids selection, and the order of argument validation decide the printed report and
 * the exit status.
 */
#include <gtest/gtest.h>

#include "support/e2e.h"
#include "platform/json_text.h"
#include "support/report_fixture.h"

namespace quorvane::e2e {
namespace {

// Expected finding line for REQ-B; its [should] level is what the --fail-on cases below turn on.
const std::string kMissingUnitB =
    "[should] missing_stage REQ-B stage=unit \u2014 Requirement is missing unit test evidence";

TEST(CheckCommandEndToEnd, ExitStatusFollowsTheKeptFindingsAndTheLevel) {
  // The full report: requirements are grouped under headings with (untyped) first, and each stages
  // list marks present stages with + and absent ones with -.
  const std::string all_rows =
      "3 requirements: 1 complete, 2 incomplete, 2 findings\n"
      "\n(untyped):\n"
      "  [--] REQ-B  required: [impl, unit]  stages: -doc +impl -unit -int -perf\n"
      "       Logout\n"
      "\nAPI:\n"
      "  [OK] REQ-A  required: [doc, impl]  stages: +doc +impl -unit -int -perf\n"
      "       Login works\n"
      "\nCORE:\n"
      "  [--] REQ-C  required: [unit]  stages: -doc -impl -unit -int +perf\n"
      "\nFindings:\n  " + kMissingUnitB + "\n  " + kMissingUnitC + "\n";
  // Worked: the kept findings are REQ-B at should and REQ-C at could, so the default must level
  // exits 0, and should or could exits 1. With --ids REQ-C only the could finding stays, so should
  // exits 0. In that case the header still counts all 3 requirements but only 1 finding.
  expect_cases({
      {"default level must: should and could findings pass", report_repo_without_must(),
       {"check"}, all_rows, "", 0},
      {"level should", report_repo_without_must(), {"check", "--fail-on", "should"}, all_rows,
       "", 1},
      {"level could fails on any kept finding", report_repo_without_must(),
       {"check", "--fail-on=could"}, all_rows, "", 1},
      {"findings the selection drops never count", report_repo_without_must(),
       {"check", "--fail-on", "should", "--ids", "REQ-C"},
       "3 requirements: 1 complete, 2 incomplete, 1 findings\n"
       "\nCORE:\n"
       "  [--] REQ-C  required: [unit]  stages: -doc -impl -unit -int +perf\n"
       "\nFindings:\n  " + std::string(kMissingUnitC) + "\n",
       "", 0},
      {"an undeclared id is kept whatever the selection", report_repo(),
       {"check", "--ids", "REQ-A"},
       "3 requirements: 2 complete, 1 incomplete, 1 findings\n"
       "\nAPI:\n"
       "  [OK] REQ-A  required: [doc, impl]  stages: +doc +impl -unit -int -perf\n"
       "       Login works\n"
       "\nFindings:\n  " + std::string(kGhost) + "\n",
       "", 1},
  });
}

// Validation order is fixed whatever the command-line order: --fail-on is rejected before the
// malformed manifest is read, then --type, then --group, then --ids. Level names are
// case-sensitive, so MUST fails.
TEST(CheckCommandEndToEnd, ArgumentsAreCheckedInOrder) {
  expect_cases({
      {"fail-on before the manifest is read", {{"quorvane.toml", "not toml ["}},
       {"check", "--fail-on", "MUST"}, "",
       "invalid argument: --fail-on expects must, should, or could (got 'MUST')\n", 2},
      {"type before group", report_repo(),
       {"check", "--group", "nosuch", "--type", "NOPE"}, "",
       "invalid argument: --type expects a declared requirement type (got 'NOPE')\n", 2},
      {"group before ids", report_repo(),
       {"check", "--ids", "REQ-NONE", "--group", "nosuch"}, "",
       "invalid argument: --group expects a group declared in the manifest (got 'nosuch')\n", 2},
  });
}

// The JSON filter echoes the requested groups and ids together with the ids they resolve to; the
// exit status still follows --fail-on.
TEST(CheckCommandEndToEnd, JsonCarriesTheFilterAndKeepsTheExitStatus) {
  TempRepo repo(report_repo_without_must());
  RunResult result = repo.run({"check", "--json", "--group", "core", "--fail-on", "could"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  ASSERT_TRUE(result.out.ends_with("}\n"));
  Json doc = Json::parse(result.out);
  EXPECT_EQ(doc["filter"].dump(), R"({"groups":["core"],"ids":[],"effectiveIds":["REQ-C"]})");
  EXPECT_EQ(doc["summary"]["requirementCount"], 1);
  ASSERT_EQ(doc["findings"].size(), 1u);
  EXPECT_EQ(doc["findings"][0]["severity"], "could");
}

}  // namespace
}  // namespace quorvane::e2e
