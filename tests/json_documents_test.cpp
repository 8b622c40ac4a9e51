// Large documents with odd texts, each record against its literal text: the
// documents are written piece by piece, so every record of a large one
// crosses the writer's buffers somewhere.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "report/json_doc.h"
#include "report/lint_json_doc.h"
#include "report_builders.h"

namespace quorvane {
namespace {

// One requirement row per index, 0 to 2999, and every row is complete, so the summary expects 3000
// complete and 0 incomplete.
constexpr unsigned kRows = 3000;

TEST(JsonDocuments, ThousandsOfRowsWithOddTextsAgainstLiteralText) {
  TraceReport report;
  RowRefs rows;
  // rows keeps pointers into report.requirements, so reserving all kRows first keeps push_back
  // from reallocating and leaving earlier pointers dangling.
  report.requirements.reserve(kRows);
  for (unsigned n = 0; n < kRows; ++n) {
    RequirementReport row = testing::report_row(
        fmt::format("REQ-{}", n), {"impl"},
        {{"impl", {FileEvidence{fmt::format("src/\xFF{}\x1b.rs", n), n + 1}, SignoffEvidence{"u"}}}},
        {"doc", "impl"});
    // The title ends in two bytes of a cut-short three-byte UTF-8 sequence, which are expected as
    // a single U+FFFD.
    row.title = fmt::format("t\t\"{}\"\xE2\x82", n);
    report.requirements.push_back(std::move(row));
    rows.push_back(&report.requirements.back());
  }
  // The message of 20000 backslashes is expected doubled, as 40000.
  report.findings.push_back(testing::finding(finding_code::kScanError, std::nullopt, "\xC0/\n", std::nullopt,
                                             std::nullopt, std::string(20000, '\\')));
  FindingRefs findings{&report.findings[0]};

  // {{ and }} are fmt's escaped braces, and {0} puts kRows into both the requirement count and the
  // complete count.
  std::string expected = fmt::format(
      "{{\n  \"schemaVersion\": 1,\n  \"summary\": {{\n    \"requirementCount\": {0},\n"
      "    \"completeCount\": {0},\n    \"incompleteCount\": 0,\n    \"findingCount\": 1\n"
      "  }},\n  \"requirements\": [",
      kRows);
  for (unsigned n = 0; n < kRows; ++n) {
    expected += fmt::format(R"({}
    {{
      "id": "REQ-{}",
      "title": "t\t\"{}\"{}",
      "requiredStages": [
        "impl"
      ],
      "stages": {{
        "doc": {{
          "complete": false,
          "evidence": []
        }},
        "impl": {{
          "complete": true,
          "evidence": [
            {{
              "path": "src/{}{}\u001b.rs",
              "line": {}
            }},
            {{
              "url": "u"
            }}
          ]
        }}
      }}
    }})",
                            n == 0 ? "" : ",", n, n, "\xEF\xBF\xBD", "\xEF\xBF\xBD", n, n + 1);
  }
  expected += "\n  ],\n  \"findings\": [\n    {\n      \"code\": \"scan_error\",\n"
              "      \"severity\": \"must\",\n      \"path\": \"\xEF\xBF\xBD/\\n\",\n"
              "      \"message\": \"" + std::string(40000, '\\') + "\"\n    }\n  ]\n}";
  EXPECT_EQ(render_trace_json(report, rows, findings, std::nullopt), expected);
}

TEST(JsonDocuments, LargePromptAgainstLiteralText) {
  std::string prompt;
  std::string escaped;
  for (unsigned n = 0; n < 20000; ++n) {
    prompt += fmt::format("- {} \"q\"\t\xFF\x7f\n", n);
    // This is the expected form of each prompt line: quote, tab and line feed escaped, 0xFF
    // replaced by U+FFFD, and DEL kept as it is.
    escaped += fmt::format("- {} \\\"q\\\"\\t\xEF\xBF\xBD\x7f\\n", n);
  }
  EXPECT_EQ(render_agent_json({}, prompt),
            "{\n  \"schemaVersion\": 1,\n  \"findings\": [],\n  \"agentPrompt\": \"" + escaped + "\"\n}");
}

}  // namespace
}  // namespace quorvane
