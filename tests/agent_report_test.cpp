/*
 * Tests the agent-facing renderers. render_lint_text and render_agent_text write a headline that
 * depends on the finding count and the number of items queued for agent review, then one line per
 * finding, then the prompt after a blank line. render_agent_json writes a versioned document of
 * findings and prompt and leaves the queued count out.
 */
#include "report/agent_text.h"
#include "report/lint_json_doc.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Builds a requirement_quality finding with no path, line or stage, so the renderers show only id,
// criterion and message.
Finding lint_finding(std::string id, std::string criterion, std::string message,
                     Priority severity = Priority::Must) {
  Finding f;
  f.code = finding_code::kRequirementQuality;
  f.severity = severity;
  f.requirement_id = std::move(id);
  f.criterion = std::move(criterion);
  f.message = std::move(message);
  return f;
}

TEST(AgentReport, FirstLineByFindingsAndQueuedCount) {
  // Different severities check that each line shows its own priority in brackets.
  const std::vector<Finding> two = {lint_finding("REQ-A", "length", "too short"),
                                    lint_finding("REQ-B", "tbd-todo", "marker", Priority::Could)};
  struct Case {
    std::vector<Finding> findings;
    std::size_t queued;
    std::string expected;
  };
  // Queued 0 drops the queue clause, 1 takes the singular and 3 the plural. With findings, the
  // count goes in parentheses and a colon leads into the lines.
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

TEST(AgentReport, ReviewNounIsPluralisedWhole) {
  // The plural "s" goes on the end of the whole noun phrase: "tag placement" with 2 becomes "tag
  // placements".
  EXPECT_EQ(render_agent_text("Tag placement review", {}, 2, "tag placement", "P\n"),
            "Tag placement review: no deterministic findings; 2 tag placements queued for agent "
            "review.\n\nP\n");
}

TEST(AgentReport, JsonDocumentHasFindingsAndPromptButNoQueuedCount) {
  Finding located;
  located.code = finding_code::kMisplacedTag;
  located.severity = Priority::Should;
  located.requirement_id = "REQ-A";
  located.stage = "impl";
  located.criterion = "tag-placement";
  located.path = "src/a.rs";
  located.line = 4;
  located.suggested_revision = "move it";
  located.message = "off";
  // Checks JSON escaping: quotes and the tab are escaped, and the em dash is written raw. Unset
  // fields of the lint finding are omitted rather than written as null.
  EXPECT_EQ(render_agent_json({lint_finding("REQ-A", "length", "say \"more\""), located},
                              "# Title\n\tline \u2014 end\n"),
            R"({
  "schemaVersion": 1,
  "findings": [
    {
      "code": "requirement_quality",
      "severity": "must",
      "requirementId": "REQ-A",
      "criterion": "length",
      "message": "say \"more\""
    },
    {
      "code": "misplaced_tag",
      "severity": "should",
      "requirementId": "REQ-A",
      "stage": "impl",
      "criterion": "tag-placement",
      "path": "src/a.rs",
      "line": 4,
      "suggestedRevision": "move it",
      "message": "off"
    }
  ],
  "agentPrompt": "# Title\n\tline — end\n"
})");
  // With no findings the array is written empty on one line, and an empty prompt stays as an empty
  // string.
  EXPECT_EQ(render_agent_json({}, ""), R"({
  "schemaVersion": 1,
  "findings": [],
  "agentPrompt": ""
})");
}

}  // namespace
}  // namespace quorvane
