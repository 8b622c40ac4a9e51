/*
 * Checks the requirement title lint: per-title checks for word count, placeholder markers, a
 * joining and, and a trailing etc, a duplicate check across the manifest, the sort order of
 * findings, and the agent prompt listing each requirement. Each title case builds a
 * one-requirement manifest and compares findings through summarize, which flattens every finding
 * into one id, criterion and message line. lint_requirements returns the prompt, the queued count
 * and the findings together as one review.
 */
#include "review/lint.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "manifest/manifest.h"
#include "support/manifest_builders.h"
#include "support/prompt_texts.h"

namespace quorvane {
namespace {

using testing::manifest_of;
using testing::requirement;

// The stages of every requirement below; the prompt lists them.
const std::vector<std::string> kStages = {"doc", "impl", "unit"};

// "criterion: message" for every finding, in order.
std::vector<std::string> summarize(const std::vector<Finding>& findings) {
  // A missing id or criterion prints as a dash, so a finding without one still yields a comparable
  // line.
  std::vector<std::string> out;
  for (const Finding& f : findings) {
    out.push_back(fmt::format("{} {}: {}", f.requirement_id.value_or("-"),
                              f.criterion.value_or("-"), f.message));
  }
  return out;
}

struct TitleCase {
  const char* name;
  std::string title;
  std::vector<std::string> expected;
};

// Builds n one-letter words joined by single spaces, so 3 gives "w w w", to hit the word-count
// bounds exactly.
std::string words(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += i ? " w" : "w";
  return out;
}

TEST(Lint, TitleChecksByCase) {
  // Word count must be 3 to 25, and the message says word(s) for too few and words for too many.
  // Ideographic and no-break spaces split words but a zero-width space does not. The and check
  // ignores case but needs a space on each side, so a tab before it or and at the start passes.
  const std::vector<TitleCase> cases = {
      {"three words pass", "Parse the manifest", {}},
      {"twenty-five words pass", words(25), {}},
      {"two words", "Parse manifest", {"R length: title is 2 word(s); want 3..=25"}},
      {"twenty-six words", words(26), {"R length: title is 26 words; want 3..=25"}},
      {"unicode spaces separate words", "a\u3000b\u00a0c", {}},
      {"zero width space does not separate", "a\u200bb c d", {}},
      {"single TODO word",
       "TODO",
       {"R length: title is 1 word(s); want 3..=25",
        "R tbd-todo: title contains placeholder marker 'TODO'"}},
      {"AND in capitals",
       "Read input AND write output",
       {"R contains-and: title contains ' and ' \u2014 may smuggle multiple capabilities"}},
      {"and after a tab", "Read input\tand write output", {}},
      {"and at the start", "and then some more", {}},
      {"marker inside a word", "Keep mixxx values", {"R tbd-todo: title contains placeholder marker 'XXX'"}},
      {"first marker of the list wins", "Handle todo and tbd now",
       {"R contains-and: title contains ' and ' \u2014 may smuggle multiple capabilities",
        "R tbd-todo: title contains placeholder marker 'TBD'"}},
      {"ligature upper-cases to FI", "Handle the \ufb01xme case", {"R tbd-todo: title contains placeholder marker 'FIXME'"}},
      {"etc with full stop", "Accept files, folders, etc.  ",
       {"R trailing-etc: title ends with 'etc.' \u2014 signals incompleteness"}},
      {"etc followed by three dots", "Accept files, folders, etc...",
       {"R trailing-etc: title ends with '...' \u2014 signals incompleteness"}},
      {"ellipsis character", "Accept files and so on\u2026",
       {"R contains-and: title contains ' and ' \u2014 may smuggle multiple capabilities",
        "R trailing-etc: title ends with '\u2026' \u2014 signals incompleteness"}},
      {"word merely ending in etc", "Parse the ETC", {"R trailing-etc: title ends with 'etc' \u2014 signals incompleteness"}},
      {"blank title is not checked", " \t ", {}},
  };
  for (const TitleCase& c : cases) {
    const auto findings = quality_findings(manifest_of({requirement("R", c.title, kStages)}));
    EXPECT_EQ(summarize(findings), c.expected) << c.name;
  }
}

// Severity copies the requirement's priority, here Could, and a quality finding carries no stage,
// path, line or suggested revision.
TEST(Lint, FindingCarriesCodeSeverityAndNoLocation) {
  const auto findings =
      quality_findings(manifest_of({requirement("R", "Two words", kStages, Priority::Could)}));
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].code, "requirement_quality");
  EXPECT_EQ(findings[0].severity, Priority::Could);
  EXPECT_FALSE(findings[0].stage || findings[0].path || findings[0].line ||
               findings[0].suggested_revision);
}

// Titles match after trimming outer whitespace, but letter case and inner spacing still tell them
// apart, and absent titles never match each other. Each member lists the others in manifest order,
// so REQ-A names REQ-C before REQ-B, while the findings themselves sort by id.
TEST(Lint, DuplicateTitlesListOthersInManifestOrder) {
  const auto findings = quality_findings(manifest_of({
      requirement("REQ-C", "Same title here", kStages),
      requirement("REQ-A", "  Same title here\t", kStages),
      requirement("REQ-B", "Same title here", kStages),
      requirement("REQ-D", "same title here", kStages),  // letter case differs
      requirement("REQ-E", "Same  title here", kStages),  // inner spacing differs
      requirement("REQ-F", std::nullopt, kStages),
      requirement("REQ-G", std::nullopt, kStages),
  }));
  EXPECT_EQ(summarize(findings),
            (std::vector<std::string>{
                "REQ-A duplicate-titles: title is identical to 2 other requirement(s): REQ-C, REQ-B",
                "REQ-B duplicate-titles: title is identical to 2 other requirement(s): REQ-C, REQ-A",
                "REQ-C duplicate-titles: title is identical to 2 other requirement(s): REQ-A, REQ-B",
            }));
}

// Ids compare byte by byte, so REQ-10 sorts before REQ-2 because '1' is less than '2'. Within one
// id, criteria sort alphabetically: contains-and, then duplicate-titles, then trailing-etc.
TEST(Lint, FindingsSortByIdBytesThenCriterion) {
  const auto findings = quality_findings(manifest_of({
      requirement("REQ-2", "TBD", kStages),
      requirement("REQ-10", "Read and write etc", kStages),
      requirement("REQ-3", "Read and write etc", kStages),
  }));
  EXPECT_EQ(summarize(findings),
            (std::vector<std::string>{
                "REQ-10 contains-and: title contains ' and ' \u2014 may smuggle multiple capabilities",
                "REQ-10 duplicate-titles: title is identical to 1 other requirement(s): REQ-3",
                "REQ-10 trailing-etc: title ends with 'etc' \u2014 signals incompleteness",
                "REQ-2 length: title is 1 word(s); want 3..=25",
                "REQ-2 tbd-todo: title contains placeholder marker 'TBD'",
                "REQ-3 contains-and: title contains ' and ' \u2014 may smuggle multiple capabilities",
                "REQ-3 duplicate-titles: title is identical to 1 other requirement(s): REQ-10",
                "REQ-3 trailing-etc: title ends with 'etc' \u2014 signals incompleteness",
            }));
}

// The prompt keeps manifest order and titles verbatim, markdown included. An absent title reads
// (missing), and an empty title or stage list leaves the field blank. queued counts the three
// requirements, and none of these titles trips a check.
TEST(Lint, PromptListsEveryRequirementAsWritten) {
  Requirement no_stages = requirement("REQ-C", "", kStages);
  no_stages.required_stages.clear();
  const AgentReview review = lint_requirements(manifest_of({
      requirement("REQ-B", "Parse the *manifest*", kStages),
      requirement("REQ-A", std::nullopt, kStages),
      no_stages,
  }));
  const std::string expected = testing::quality_prompt(3,
                               "### REQ-B\n- Title: Parse the *manifest*\n"
                               "- Required stages: doc, impl, unit\n\n"
                               "### REQ-A\n- Title: (missing)\n"
                               "- Required stages: doc, impl, unit\n\n"
                               "### REQ-C\n- Title: \n- Required stages: \n\n");
  EXPECT_EQ(review.agent_prompt, expected);
  EXPECT_EQ(review.queued, 3u);
  EXPECT_TRUE(review.findings.empty());
}

// An empty manifest still yields the prompt frame, with a zero count and an empty list.
TEST(Lint, EmptyManifestGivesZeroCountPrompt) {
  const AgentReview review = lint_requirements(manifest_of({}));
  EXPECT_EQ(review.agent_prompt,
            testing::quality_prompt(0, ""));
  EXPECT_EQ(review.queued, 0u);
  EXPECT_TRUE(review.findings.empty());
}

}  // namespace
}  // namespace quorvane
