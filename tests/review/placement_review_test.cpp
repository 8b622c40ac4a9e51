/*
 * Checks the placement review, which turns each requirement's file evidence into an agent prompt
 * and queues one placement per file evidence item. It also checks the filter that keeps only
 * evidence on changed lines. In these tests signoff evidence does not appear in the prompt, and a
 * requirement with no file evidence gets no section.
 */
#include "review/placement_review.h"

#include <gtest/gtest.h>

#include "support/prompt_texts.h"
#include "support/report_builders.h"

namespace quorvane {
namespace {

// The rows below have no type and no required stage, and a status for just
// the stages they have evidence of.
using testing::make_row;

TEST(PlacementReview, PlacementsSortByStageNamePathAndNumericLine) {
  TraceReport report;
  report.requirements = {
      make_row("REQ-A", std::nullopt, "Log in", {},
               {{"unit", {FileEvidence{"tests/a.rs", 3}}},
                {"impl", {FileEvidence{"src/b.rs", 12}, FileEvidence{"src/b.rs", 7},
                          FileEvidence{"src/a.rs", 40}, FileEvidence{"src/b.rs", 7}}},
                {"int", {SignoffEvidence{"https://ci/1"}, FileEvidence{"it/x.sh", 1}}}}),
      make_row("REQ-B", std::nullopt, std::nullopt, {}, {{"doc", {FileEvidence{"README.md", 2}}}}),
      make_row("REQ-C", std::nullopt, "Only signed off", {},
               {{"doc", {SignoffEvidence{"https://wiki/c"}}}}),
  };
  const AgentReview review = review_placements(report);
  // Seven file items are queued: REQ-A's four impl, one int and one unit, plus REQ-B's doc. REQ-C
  // has only a signoff.
  EXPECT_EQ(review.queued, 7u);
  EXPECT_TRUE(review.findings.empty());
  // Within a requirement, items sort by stage name, then path, then line as a number, so 7 comes
  // before 12. Duplicates stay, and an absent title reads (no title).
  EXPECT_EQ(review.agent_prompt,
            testing::placement_prompt(7,
                "### REQ-A — Log in\n"
                "- impl  src/a.rs:40\n"
                "- impl  src/b.rs:7\n"
                "- impl  src/b.rs:7\n"
                "- impl  src/b.rs:12\n"
                "- int  it/x.sh:1\n"
                "- unit  tests/a.rs:3\n"
                "\n"
                "### REQ-B — (no title)\n"
                "- doc  README.md:2\n"
                "\n"));
}

TEST(PlacementReview, NoFileEvidenceGivesPlaceholderWithoutSignoffNote) {
  TraceReport report;
  report.requirements = {
      make_row("REQ-C", std::nullopt, "Signed", {}, {{"doc", {SignoffEvidence{"https://x"}}}}),
      make_row("REQ-D", std::nullopt, "Bare", {}, {{"impl", {}}})};
  // Neither row has file evidence, and REQ-D has not even a signoff, so the prompt frame carries a
  // zero count and no sections.
  const AgentReview review = review_placements(report);
  EXPECT_EQ(review.queued, 0u);
  EXPECT_EQ(review.agent_prompt,
            testing::placement_prompt(0, ""));
}

TEST(PlacementReview, KeepChangedEvidenceDropsUnchangedLinesAndSignoffs) {
  TraceReport report;
  report.requirements = {
      make_row("REQ-A", std::nullopt, "A", {},
               {{"impl", {FileEvidence{"src/a.rs", 3}, FileEvidence{"src/a.rs", 4},
                          FileEvidence{"src/b.rs", 3}}},
                {"doc", {SignoffEvidence{"https://x"}}}})};
  keep_changed_evidence(report, ChangedLines{{"src/a.rs", {3, 9}}});
  const auto& stages = report.requirements[0].stages;
  EXPECT_EQ(stages.at("impl").evidence, (std::vector<Evidence>{FileEvidence{"src/a.rs", 3}}));
  EXPECT_TRUE(stages.at("doc").evidence.empty());
  EXPECT_TRUE(stages.at("doc").complete);  // flags keep what the full scan found
}

}  // namespace
}  // namespace quorvane
