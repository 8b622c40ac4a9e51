/*
 * Checks the plain-text agent report. Its first line sums up the findings and how many items are
 * queued for agent review. One line per finding follows, giving priority, code, requirement,
 * criterion and message. The given prompt comes last, after a blank line.
 */
#include "report/agent_text.h"

#include <gtest/gtest.h>

#include "support/report_builders.h"

namespace quorvane {
namespace {

using testing::lint_finding;

TEST(AgentText, FirstLineByFindingsAndQueuedCount) {
  const std::vector<Finding> two = {lint_finding("REQ-A", "length", "too short"),
                                    lint_finding("REQ-B", "tbd-todo", "marker", Priority::Could)};
  struct Case {
    std::vector<Finding> findings;
    std::size_t queued;
    std::string expected;
  };
  // The first line takes four forms: no findings or some, each with zero or some items queued. A
  // count of 1 keeps the noun singular.
  const std::vector<Case> cases = {
      {{}, 0, "Requirement quality: no deterministic findings.\n\nPROMPT\n"},
      {{}, 1, "Requirement quality: no deterministic findings; 1 requirement queued for agent "
              "review.\n\nPROMPT\n"},
      {{}, 3, "Requirement quality: no deterministic findings; 3 requirements queued for agent "
              "review.\n\nPROMPT\n"},
      {two, 0,
       "Requirement quality findings (2):\n"
       "  [must] requirement_quality REQ-A criterion=length \u2014 too short\n"
       "  [could] requirement_quality REQ-B criterion=tbd-todo \u2014 marker\n"
       "\nPROMPT\n"},
      {two, 5,
       "Requirement quality findings (2); 5 requirements queued for agent review:\n"
       "  [must] requirement_quality REQ-A criterion=length \u2014 too short\n"
       "  [could] requirement_quality REQ-B criterion=tbd-todo \u2014 marker\n"
       "\nPROMPT\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render_lint_text(c.findings, c.queued, "PROMPT\n"), c.expected);
  }
}

TEST(AgentText, ReviewNounIsPluralisedWhole) {
  // The plural "s" goes on the end of the whole noun, so "tag placement" becomes "tag placements".
  EXPECT_EQ(render_agent_text("Tag placement review", {}, 2, "tag placement", "P\n"),
            "Tag placement review: no deterministic findings; 2 tag placements queued for agent "
            "review.\n\nP\n");
}

}  // namespace
}  // namespace quorvane
