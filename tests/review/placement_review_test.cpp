#include "review/placement_review.h"

#include <gtest/gtest.h>

#include "support/report_builders.h"

namespace quorvane {
namespace {

RequirementReport row(std::string id, std::optional<std::string> title,
                      testing::StageEvidence stages) {
  RequirementReport r = testing::report_row(std::move(id), {}, std::move(stages));
  r.title = std::move(title);
  return r;
}

constexpr std::string_view kIntro = R"( tag placement(s) from a quorvane run. Each row below is one piece of file evidence the scanner found: a requirement, the stage it claims to satisfy, and the location of the tag.

Your job: open each file at the given line, read enough surrounding code to judge intent, and decide whether the tagged code actually serves the named requirement at the named stage. Flag tags that look wrong; abstain when uncertain.

If your runtime supports spawning subagents, consider doing so to parallelize the work — each requirement section below is independent.

## Rubric — `tag-placement`

Emit a finding when:
- the tagged code is not for the named requirement (e.g. `[impl->REQ-LOGIN-001]` sits on a logout helper),
- the stage is wrong for the code (e.g. `[unit->REQ-X]` on production code, or `[impl->REQ-X]` inside a test),
- the tagged code is a stub or `todo!()` that does not implement the claimed behavior,
- the code has drifted away from the requirement title since the tag was placed.

If a tag is borderline or context-dependent, abstain. False positives are more costly than misses here — only flag clear mistakes.

## Tag placements to review

)";

constexpr std::string_view kSignoffNote =
    "External (signoff URL) evidence is not in this list — it is a manifest-declared pointer "
    "with no source location to misplace. Verifying the URL itself is out of scope for this "
    "review.\n\n";

constexpr std::string_view kTail = R"(## How to report back

For each clear concern, emit one finding:

    {
      "code": "requirement_quality",
      "requirementId": "REQ-...",
      "stage": "doc" | "impl" | "unit" | "int" | "<custom>",
      "path": "src/...",
      "line": 12,
      "criterion": "tag-placement",
      "message": "<short reason>",
      "suggestedAction": "remove" | "move" | "fix-stage" | "rewrite-code" | null
    }

Wrap your response as `{ "findings": [ ... ] }`. Read the files yourself with
your editor tools — this prompt deliberately does not include source snippets.
)";

TEST(Review, PlacementsSortByStageNamePathAndNumericLine) {
  TraceReport report;
  report.requirements = {
      row("REQ-A", "Log in",
          {{"unit", {FileEvidence{"tests/a.rs", 3}}},
           {"impl", {FileEvidence{"src/b.rs", 12}, FileEvidence{"src/b.rs", 7},
                     FileEvidence{"src/a.rs", 40}, FileEvidence{"src/b.rs", 7}}},
           {"int", {SignoffEvidence{"https://ci/1"}, FileEvidence{"it/x.sh", 1}}}}),
      row("REQ-B", std::nullopt, {{"doc", {FileEvidence{"README.md", 2}}}}),
      row("REQ-C", "Only signed off", {{"doc", {SignoffEvidence{"https://wiki/c"}}}}),
  };
  const AgentReview review = review_placements(report);
  EXPECT_EQ(review.queued, 7u);
  EXPECT_TRUE(review.findings.empty());
  EXPECT_EQ(review.agent_prompt,
            std::string("# Tag placement review\n\nYou are reviewing 7") + std::string(kIntro) +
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
                "\n" +
                std::string(kSignoffNote) + std::string(kTail));
}

TEST(Review, NoFileEvidenceGivesPlaceholderWithoutSignoffNote) {
  TraceReport report;
  report.requirements = {row("REQ-C", "Signed", {{"doc", {SignoffEvidence{"https://x"}}}}),
                         row("REQ-D", "Bare", {{"impl", {}}})};
  const AgentReview review = review_placements(report);
  EXPECT_EQ(review.queued, 0u);
  EXPECT_EQ(review.agent_prompt,
            std::string("# Tag placement review\n\nYou are reviewing 0") + std::string(kIntro) +
                "(No file-evidence tags found in scan.)\n\n" + std::string(kTail));
}

TEST(Review, KeepChangedEvidenceDropsUnchangedLinesAndSignoffs) {
  TraceReport report;
  report.requirements = {row("REQ-A", "A",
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
