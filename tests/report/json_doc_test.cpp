// Large documents with odd texts, each record against its literal text: the
// documents are written piece by piece, so every record of a large one
// crosses the writer's buffers somewhere.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "report/json_doc.h"
#include "platform/json_text.h"
#include "support/report_builders.h"

namespace quorvane {
namespace {

using testing::make_row;
using testing::refs;
using testing::all_findings;
using testing::sample_report;

constexpr unsigned kRows = 3000;

TEST(JsonDoc, ThousandsOfRowsWithOddTextsAgainstLiteralText) {
  TraceReport report;
  RowRefs rows;
  // Reserving every row up front keeps the vector from reallocating, so the pointers taken from
  // back() below stay valid while later rows are pushed.
  report.requirements.reserve(kRows);
  for (unsigned n = 0; n < kRows; ++n) {
    // Each row requires only impl and has a file and a signoff there, so every row is complete.
    // The stage order adds an empty doc status, which renders as incomplete with no evidence. The
    // path carries an invalid byte and an escape control byte.
    RequirementReport row = testing::report_row(
        fmt::format("REQ-{}", n), {"impl"},
        {{"impl", {FileEvidence{fmt::format("src/\xFF{}\x1b.rs", n), n + 1}, SignoffEvidence{"u"}}}},
        {"doc", "impl"});
    // The title mixes a tab, quotes and a truncated multibyte sequence. The expected text escapes
    // the first three and replaces the truncated bytes with one U+FFFD.
    row.title = fmt::format("t\t\"{}\"\xE2\x82", n);
    report.requirements.push_back(std::move(row));
    rows.push_back(&report.requirements.back());
  }
  // This is one must-severity finding with only a path and a message. The path holds an invalid
  // lead byte and a newline, and the message holds 20000 backslashes, which escape to 40000.
  report.findings.push_back(testing::finding(finding_code::kScanError, std::nullopt, "\xC0/\n", std::nullopt,
                                             std::nullopt, std::string(20000, '\\')));
  FindingRefs findings{&report.findings[0]};

  // The summary comes first. All kRows rows are complete, and no countsByType key appears because
  // no row has a type. Doubled braces are literal braces in fmt, and {0} fills both counts.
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
  // A null filter leaves out the filter section, and the whole document must match byte for byte.
  EXPECT_EQ(render_trace_json(report, rows, findings, std::nullopt), expected);
}

TEST(JsonDocTrace, WithoutFilterTheSummaryCoversTheWholeReport) {
  TraceReport report = sample_report();
  // Only REQ-U is listed and only the second finding is passed, and the empty braces give no
  // filter.
  std::string json =
      render_trace_json(report, refs(report.requirements, {2}), {&report.findings[1]}, {});
  // Without a filter the counts describe the whole sample report: three rows, two complete, and
  // API twice. findingCount is the number of findings passed, and stages print in key order rather
  // than the report's stage order.
  EXPECT_EQ(json, R"({
  "schemaVersion": 1,
  "summary": {
    "requirementCount": 3,
    "completeCount": 2,
    "incompleteCount": 1,
    "findingCount": 1,
    "countsByType": {
      "API": 2
    }
  },
  "requirements": [
    {
      "id": "REQ-U",
      "title": "Plain \"title\"",
      "requiredStages": [
        "doc",
        "impl"
      ],
      "stages": {
        "api": {
          "complete": true,
          "evidence": [
            {
              "path": "x.rs",
              "line": 7
            }
          ]
        },
        "doc": {
          "complete": true,
          "evidence": [
            {
              "path": "docs/a.md",
              "line": 3
            }
          ]
        },
        "impl": {
          "complete": false,
          "evidence": []
        },
        "int": {
          "complete": false,
          "evidence": []
        },
        "unit": {
          "complete": false,
          "evidence": []
        }
      }
    }
  ],
  "findings": [
    {
      "code": "missing_stage",
      "severity": "must",
      "requirementId": "REQ-U",
      "stage": "impl",
      "message": "Requirement is missing implementation evidence"
    }
  ]
})");
}

// With a filter the summary counts only the listed rows. REQ-U alone is incomplete and untyped, so
// countsByType is absent, while findingCount still counts the two findings passed.
TEST(JsonDocTrace, WithFilterTheSummaryFollowsTheRows) {
  TraceReport report = sample_report();
  JsonFilter filter{{"core"}, {}, {"REQ-T", "REQ-U"}};
  Json doc = Json::parse(
      render_trace_json(report, refs(report.requirements, {2}), all_findings(report), filter));
  EXPECT_EQ(doc["summary"].dump(),
            R"({"requirementCount":1,"completeCount":0,"incompleteCount":1,"findingCount":2})");
  // The filter section echoes groups, ids and effective ids as given. Dump keeps the document's
  // key order, so these compact strings also fix the order of keys.
  EXPECT_EQ(doc["filter"].dump(), R"({"groups":["core"],"ids":[],"effectiveIds":["REQ-T","REQ-U"]})");
  // A finding's optional keys appear between severity and message in the order requirementId,
  // stage, criterion, path, line.
  EXPECT_EQ(doc["findings"][0].dump(),
            R"({"code":"misplaced_tag","severity":"should","requirementId":"REQ-S","stage":"impl",)"
            R"("criterion":"tag-placement","path":"src/s.rs","line":4,"message":"Tag is not on a function"})");
}

// An empty filter still counts from the rows given: REQ-T and REQ-S are both API, which gives API
// 2.
TEST(JsonDocTrace, EmptyTitleSignoffAndEmptyArrays) {
  TraceReport report = sample_report();
  Json doc = Json::parse(render_trace_json(report, refs(report.requirements, {1, 0}), {},
                                           JsonFilter{}));
  // REQ-T has an empty title and no required stages, and both appear as empty values rather than
  // being dropped.
  EXPECT_EQ(doc["requirements"][0]["title"], "");
  EXPECT_EQ(doc["requirements"][0]["type"], "API");
  EXPECT_EQ(doc["requirements"][0]["requiredStages"].dump(), "[]");
  // REQ-S has no title, so the key is omitted. Its unit stage is complete on a signoff alone,
  // which renders as a url object.
  EXPECT_FALSE(doc["requirements"][1].contains("title"));
  EXPECT_EQ(doc["requirements"][1]["stages"]["unit"].dump(),
            R"({"complete":true,"evidence":[{"url":"https://sign/off"}]})");
  EXPECT_EQ(doc["findings"].dump(), "[]");
  EXPECT_EQ(doc["summary"]["countsByType"].dump(), R"({"API":2})");
}

// With no rows, no types and no findings, countsByType vanishes and both arrays close on the same
// line.
TEST(JsonDocTrace, NoRowsNoTypesNoFindings) {
  EXPECT_EQ(render_trace_json(TraceReport{}, {}, {}, std::nullopt),
            "{\n  \"schemaVersion\": 1,\n  \"summary\": {\n    \"requirementCount\": 0,\n"
            "    \"completeCount\": 0,\n    \"incompleteCount\": 0,\n    \"findingCount\": 0\n"
            "  },\n  \"requirements\": [],\n  \"findings\": []\n}");
}

// The requirement document lists only the given row but carries every finding of the report, and
// its summary counts all three requirements.
TEST(JsonDocRequirement, CarriesEveryFindingOfTheReport) {
  TraceReport report = sample_report();
  Json doc = Json::parse(render_requirement_json(report, refs(report.requirements, {1})));
  EXPECT_EQ(doc["requirements"].size(), 1u);
  EXPECT_EQ(doc["findings"].size(), 2u);
  EXPECT_EQ(doc["summary"]["findingCount"], 2);
  EXPECT_EQ(doc["summary"]["requirementCount"], 3);
}

TEST(JsonDocTrace, TextsAreEscapedByTheJsonTextForm) {
  TraceReport report;
  report.requirements = {make_row("REQ-E", std::nullopt, "q\" b\\ t\t n\n u\x1f \u2014", {}, {}, {})};
  std::string json = render_trace_json(report, refs(report.requirements, {0}), {}, std::nullopt);
  EXPECT_NE(json.find(R"("title": "q\" b\\ t\t n\n u\u001f )" "\u2014\""), std::string::npos)
      << json;
}

}  // namespace
}  // namespace quorvane
