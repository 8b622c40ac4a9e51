/*
 * Runs the trace command end to end on the shared report fixture repository and checks its exact
 * output and exit status. The text form is compared whole, case by case, through expect_cases. The
 * JSON form is parsed and checked field by field: it narrows the listed requirements to the asked
 * id but still carries every finding and the summary of the whole repository.
 */
#include <gtest/gtest.h>

#include "support/e2e.h"
#include "platform/json_text.h"
#include "support/report_fixture.h"

namespace quorvane::e2e {
namespace {

TEST(TraceCommandEndToEnd, TextShowsOneRequirementWithItsOwnFindings) {
  // Each case holds a name, a repository, the arguments, the expected stdout, the expected stderr
  // and the exit status. In both text cases the five stages appear in the same order, each marked
  // [OK] or [--], whichever of them are required.
  expect_cases({
      {"stages in stage order, evidence under each, own findings only",
       report_repo(),
       {"trace", "REQ-C"},
       "REQ-C\n"
       "  required stages: [unit]\n"
       "  [--] doc (not required)\n"
       "  [--] impl (not required)\n"
       "  [--] unit\n"
       "  [--] int (not required)\n"
       "  [OK] perf (not required)\n"
       "        https://reviews.example/c\n"
       "  findings:\n"
       "    " + std::string(kMissingUnitC) + "\n",
       "",
       0},
      {"title after an em dash, no findings section without findings",
       report_repo(),
       {"trace", "REQ-B"},
       "REQ-B \u2014 Logout\n"
       "  required stages: [impl, unit]\n"
       "  [--] doc (not required)\n"
       "  [OK] impl\n"
       "        src/login.rs:4\n"
       "  [OK] unit\n"
       "        tests/login_test.rs:1\n"
       "  [--] int (not required)\n"
       "  [--] perf (not required)\n",
       "",
       0},
      {"an id met only in tags has no row",
       report_repo(),
       {"trace", "REQ-GHOST"},
       "",
       "trace error: requirement 'REQ-GHOST' is not declared in the manifest\n",
       2},
  });
}

TEST(TraceCommandEndToEnd, JsonCarriesEveryFindingAndTheWholeSummary) {
  TempRepo repo(report_repo());
  RunResult result = repo.run({"trace", "REQ-A", "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  ASSERT_TRUE(result.out.ends_with("}\n"));
  Json doc = Json::parse(result.out);
  EXPECT_EQ(doc["summary"].dump(),
            R"({"requirementCount":3,"completeCount":2,"incompleteCount":1,"findingCount":2,)"
            R"("countsByType":{"API":1,"CORE":1}})");
  ASSERT_EQ(doc["requirements"].size(), 1u);
  EXPECT_EQ(doc["requirements"][0]["id"], "REQ-A");
  ASSERT_EQ(doc["findings"].size(), 2u);
  EXPECT_EQ(doc["findings"][0]["requirementId"], "REQ-C");
  EXPECT_EQ(doc["findings"][1]["requirementId"], "REQ-GHOST");
}

}  // namespace
}  // namespace quorvane::e2e
