/*
 * Checks the agent JSON document built from lint findings and a prompt text, comparing whole
 * rendered strings. Each finding keeps only the keys it has, in a fixed order that ends with
 * suggestedRevision and message. The prompt is escaped as one string value, and the large-prompt
 * test builds the input and its expected escaped form side by side, line by line.
 */
#include "report/lint_json_doc.h"

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/report_builders.h"

namespace quorvane {
namespace {

using testing::lint_finding;

TEST(LintJsonDoc, JsonDocumentHasFindingsAndPromptButNoQueuedCount) {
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
  // lint_finding gives a must-severity requirement_quality finding with only an id, a criterion
  // and a message, while the located finding fills every optional field.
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
  // No findings render as an empty array, and an empty prompt renders as an empty string.
  EXPECT_EQ(render_agent_json({}, ""), R"({
  "schemaVersion": 1,
  "findings": [],
  "agentPrompt": ""
})");
}

TEST(LintJsonDoc, LargePromptAgainstLiteralText) {
  std::string prompt;
  std::string escaped;
  // Each line escapes quotes, tab and newline, swaps the invalid 0xFF byte for U+FFFD and leaves
  // the 0x7f byte raw, since JSON only requires escaping bytes below 0x20.
  for (unsigned n = 0; n < 20000; ++n) {
    prompt += fmt::format("- {} \"q\"\t\xFF\x7f\n", n);
    escaped += fmt::format("- {} \\\"q\\\"\\t\xEF\xBF\xBD\x7f\\n", n);
  }
  EXPECT_EQ(render_agent_json({}, prompt),
            "{\n  \"schemaVersion\": 1,\n  \"findings\": [],\n  \"agentPrompt\": \"" + escaped + "\"\n}");
}

}  // namespace
}  // namespace quorvane
