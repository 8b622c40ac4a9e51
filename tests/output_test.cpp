/*
 * Exercises the report renderers on small hand-built reports: single-line finding, evidence and
 * stage-mark formatting, the text listing and single-requirement view, and both JSON documents.
 * Each renderer gets the whole report plus the rows and findings chosen for display as pointer
 * vectors. This lets the tests tell which counts follow the report and which follow the selection.
 */
#include "platform/json_text.h"
#include "report/json_doc.h"
#include "report/trace_text.h"

#include <gtest/gtest.h>

#include "report_builders.h"

namespace quorvane {
namespace {

Finding make_finding(FindingCode code, Priority severity, std::optional<std::string> id,
                     std::optional<std::string> criterion, std::optional<std::string> stage,
                     std::optional<std::string> path, std::optional<unsigned> line,
                     std::string message) {
  Finding f;
  f.code = code;
  f.severity = severity;
  f.requirement_id = std::move(id);
  f.criterion = std::move(criterion);
  f.stage = std::move(stage);
  f.path = std::move(path);
  f.line = line;
  f.message = std::move(message);
  return f;
}

// Builds a row through testing::report_row, then sets type and title, each of which may be absent
// or empty.
RequirementReport make_row(std::string id, std::optional<std::string> type,
                           std::optional<std::string> title, std::vector<std::string> required,
                           testing::StageEvidence evidence,
                           const std::vector<std::string>& stage_order) {
  RequirementReport row =
      testing::report_row(std::move(id), std::move(required), std::move(evidence), stage_order);
  row.req_type = std::move(type);
  row.title = std::move(title);
  return row;
}

// Three rows: an untyped incomplete one and two complete rows of type API.
TraceReport sample_report() {
  TraceReport report;
  // Not alphabetical: text output follows this order, while the JSON stages object lists api, doc,
  // impl, int, unit.
  report.stage_order = {"doc", "impl", "unit", "int", "api"};
  // REQ-S meets its one required stage with a sign-off, and REQ-T requires nothing and has an
  // empty title. REQ-U has doc evidence but lacks impl, with extra evidence for the unrequired api
  // stage.
  report.requirements = {
      make_row("REQ-S", "API", std::nullopt, {"unit"},
               {{"unit", {SignoffEvidence{"https://sign/off"}}}}, report.stage_order),
      make_row("REQ-T", "API", "", {}, {}, report.stage_order),
      make_row("REQ-U", std::nullopt, "Plain \"title\"", {"doc", "impl"},
               {{"doc", {FileEvidence{"docs/a.md", 3}}}, {"api", {FileEvidence{"x.rs", 7}}}},
               report.stage_order),
  };
  report.findings = {
      make_finding(finding_code::kMisplacedTag, Priority::Should, "REQ-S", "tag-placement",
                   "impl", "src/s.rs", 4, "Tag is not on a function"),
      make_finding(finding_code::kMissingStage, Priority::Must, "REQ-U", std::nullopt, "impl",
                   std::nullopt, std::nullopt, "Requirement is missing implementation evidence"),
  };
  return report;
}

// Returns pointers into rows in the given order, letting a test choose and reorder the shown rows;
// rows must outlive the result.
RowRefs refs(const std::vector<RequirementReport>& rows, std::vector<size_t> order) {
  RowRefs out;
  for (size_t i : order) out.push_back(&rows[i]);
  return out;
}

FindingRefs all_findings(const TraceReport& report) {
  FindingRefs out;
  for (const Finding& f : report.findings) out.push_back(&f);
  return out;
}

TEST(FormatFinding, PartsAppearOnlyWhenPresent) {
  using namespace finding_code;
  // The layout is severity in brackets, code, id, criterion=, stage=, path with :line, a dash and
  // the message, each optional part dropped when absent. A line number without a path is dropped
  // too, as the last case shows.
  const std::pair<Finding, std::string> cases[] = {
      {make_finding(kMissingStage, Priority::Must, "REQ-A", std::nullopt, "unit", std::nullopt,
                    std::nullopt, "Requirement is missing unit test evidence"),
       "[must] missing_stage REQ-A stage=unit \u2014 Requirement is missing unit test evidence"},
      {make_finding(kMisplacedTag, Priority::Should, "REQ-A", "tag-placement", "impl", "src/a.rs",
                    4, "msg"),
       "[should] misplaced_tag REQ-A criterion=tag-placement stage=impl src/a.rs:4 \u2014 msg"},
      {make_finding(kScanError, Priority::Could, std::nullopt, std::nullopt, std::nullopt,
                    "bin.dat", std::nullopt, "unreadable"),
       "[could] scan_error bin.dat \u2014 unreadable"},
      {make_finding(kParseError, Priority::Must, std::nullopt, std::nullopt, std::nullopt,
                    std::nullopt, 12, "no path"),
       "[must] parse_error \u2014 no path"},
  };
  for (const auto& [finding, text] : cases) EXPECT_EQ(format_finding(finding), text);
}

TEST(FormatFinding, SuggestedRevisionIsNeverShown) {
  Finding f = make_finding(finding_code::kRequirementQuality, Priority::Should, "REQ-A", "vague",
                           std::nullopt, std::nullopt, std::nullopt, "m");
  f.suggested_revision = "better";
  EXPECT_EQ(format_finding(f), "[should] requirement_quality REQ-A criterion=vague \u2014 m");
}

TEST(FormatEvidence, FileAndSignoff) {
  // A file is path:line with the path unquoted even when it contains a space; a sign-off prints
  // its text unchanged.
  EXPECT_EQ(format_evidence(FileEvidence{"src/a b.rs", 12}), "src/a b.rs:12");
  EXPECT_EQ(format_evidence(SignoffEvidence{"https://x/y?z"}), "https://x/y?z");
}

TEST(FormatStageMarks, FollowsStageOrderAndSkipsStagesWithoutEntry) {
  TraceReport report = sample_report();
  // Each stage in the given order prints + when the row's stage is complete and - when not.
  EXPECT_EQ(format_stage_marks(report.requirements[2], report.stage_order),
            "+doc -impl -unit -int +api");
  // A stage the row has no entry for, here nope, is skipped without a mark.
  EXPECT_EQ(format_stage_marks(report.requirements[2], {"api", "nope", "doc"}), "+api +doc");
}

TEST(RenderTraceText, GroupsTypedRowsAndCountsTheWholeReport) {
  TraceReport report = sample_report();
  report.not_placement_judged = 1;
  // Shown: the untyped row, then the API rows, as sort_rows would order them.
  std::string text = render_trace_text(report, refs(report.requirements, {2, 0, 1}),
                                       {&report.findings[0]});
  // The counts cover all three rows of the report but only the one finding passed in. Each run of
  // one type gets a header after a blank line. A title goes on its own line indented seven spaces:
  // blank for the empty title of REQ-T and missing for REQ-S, which has none.
  EXPECT_EQ(text,
            "3 requirements: 2 complete, 1 incomplete, 1 findings\n"
            "\n"
            "(untyped):\n"
            "  [--] REQ-U  required: [doc, impl]  stages: +doc -impl -unit -int +api\n"
            "       Plain \"title\"\n"
            "\n"
            "API:\n"
            "  [OK] REQ-S  required: [unit]  stages: -doc -impl +unit -int -api\n"
            "  [OK] REQ-T  required: []  stages: -doc -impl -unit -int -api\n"
            "       \n"
            "\n"
            "Findings:\n"
            "  [should] misplaced_tag REQ-S criterion=tag-placement stage=impl src/s.rs:4 "
            "\u2014 Tag is not on a function\n"
            "\n"
            "note: 1 tag-carrying file(s) not placement-judged (no grammar for the language, "
            "or the parse recovered from errors)\n");
}

TEST(RenderTraceText, UntypedRowsGetNoHeaderAndAReturningKeyGetsAnother) {
  TraceReport report = sample_report();
  // When every shown row is untyped, no group header is printed at all.
  EXPECT_EQ(render_trace_text(report, refs(report.requirements, {2}), {}),
            "3 requirements: 2 complete, 1 incomplete, 0 findings\n"
            "  [--] REQ-U  required: [doc, impl]  stages: +doc -impl -unit -int +api\n"
            "       Plain \"title\"\n");
  // Headers mark each change of type, not each type, so API appears twice when an untyped row sits
  // between two API rows.
  EXPECT_EQ(render_trace_text(report, refs(report.requirements, {0, 2, 1}), {}),
            "3 requirements: 2 complete, 1 incomplete, 0 findings\n"
            "\n"
            "API:\n"
            "  [OK] REQ-S  required: [unit]  stages: -doc -impl +unit -int -api\n"
            "\n"
            "(untyped):\n"
            "  [--] REQ-U  required: [doc, impl]  stages: +doc -impl -unit -int +api\n"
            "       Plain \"title\"\n"
            "\n"
            "API:\n"
            "  [OK] REQ-T  required: []  stages: -doc -impl -unit -int -api\n"
            "       \n");
}

TEST(RenderTraceText, EmptyReportIsTheSummaryLineAlone) {
  EXPECT_EQ(render_trace_text(TraceReport{}, {}, {}),
            "0 requirements: 0 complete, 0 incomplete, 0 findings\n");
}

TEST(RenderRequirementText, StagesEvidenceAndFindings) {
  TraceReport report = sample_report();
  // Every stage of the given order is listed, [OK] when complete and marked (not required) when
  // outside the required list, with its evidence indented eight spaces; the passed findings follow
  // under their own header.
  EXPECT_EQ(render_requirement_text(report.requirements[2], {&report.findings[1]},
                                    report.stage_order),
            "REQ-U \u2014 Plain \"title\"\n"
            "  required stages: [doc, impl]\n"
            "  [OK] doc\n"
            "        docs/a.md:3\n"
            "  [--] impl\n"
            "  [--] unit (not required)\n"
            "  [--] int (not required)\n"
            "  [OK] api (not required)\n"
            "        x.rs:7\n"
            "  findings:\n"
            "    [must] missing_stage REQ-U stage=impl \u2014 Requirement is missing "
            "implementation evidence\n");
}

TEST(RenderRequirementText, EmptyTitleAndNoTitle) {
  TraceReport report = sample_report();
  // An empty title still gets the dash and a trailing space, and only the stages named in the
  // stage order argument are listed.
  std::string empty_title = render_requirement_text(report.requirements[1], {}, {"doc"});
  EXPECT_EQ(empty_title, "REQ-T \u2014 \n  required stages: []\n  [--] doc (not required)\n");
  // An absent title leaves the id alone, and a sign-off is listed as evidence like a file.
  std::string no_title = render_requirement_text(report.requirements[0], {}, {"unit"});
  EXPECT_EQ(no_title, "REQ-S\n  required stages: [unit]\n  [OK] unit\n        https://sign/off\n");
}

TEST(RenderTraceJson, WithoutFilterTheSummaryCoversTheWholeReport) {
  TraceReport report = sample_report();
  // No filter is given, so the requirement counts and countsByType cover all three rows while only
  // REQ-U is listed; findingCount counts the single finding passed in.
  std::string json =
      render_trace_json(report, refs(report.requirements, {2}), {&report.findings[1]}, {});
  // Absent fields, such as the type of REQ-U or the criterion, path and line of its finding, are
  // left out, and stages are keyed alphabetically rather than by stage order.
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

TEST(RenderTraceJson, WithFilterTheSummaryFollowsTheRows) {
  TraceReport report = sample_report();
  JsonFilter filter{{"core"}, {}, {"REQ-T", "REQ-U"}};
  Json doc = Json::parse(
      render_trace_json(report, refs(report.requirements, {2}), all_findings(report), filter));
  // With a filter the summary counts only the shown row, REQ-U, which is incomplete. countsByType
  // is absent because that row has no type, while findingCount still counts the two findings
  // passed in.
  EXPECT_EQ(doc["summary"].dump(),
            R"({"requirementCount":1,"completeCount":0,"incompleteCount":1,"findingCount":2})");
  EXPECT_EQ(doc["filter"].dump(), R"({"groups":["core"],"ids":[],"effectiveIds":["REQ-T","REQ-U"]})");
  // Finding keys come in the order code, severity, requirementId, stage, criterion, path, line,
  // message.
  EXPECT_EQ(doc["findings"][0].dump(),
            R"({"code":"misplaced_tag","severity":"should","requirementId":"REQ-S","stage":"impl",)"
            R"("criterion":"tag-placement","path":"src/s.rs","line":4,"message":"Tag is not on a function"})");
}

TEST(RenderTraceJson, EmptyTitleSignoffAndEmptyArrays) {
  TraceReport report = sample_report();
  Json doc = Json::parse(render_trace_json(report, refs(report.requirements, {1, 0}), {},
                                           JsonFilter{}));
  // An empty title is kept as an empty string, unlike the absent title of REQ-S below, which drops
  // the key.
  EXPECT_EQ(doc["requirements"][0]["title"], "");
  EXPECT_EQ(doc["requirements"][0]["type"], "API");
  EXPECT_EQ(doc["requirements"][0]["requiredStages"].dump(), "[]");
  EXPECT_FALSE(doc["requirements"][1].contains("title"));
  // Sign-off evidence is an object with a url key, where file evidence has path and line.
  EXPECT_EQ(doc["requirements"][1]["stages"]["unit"].dump(),
            R"({"complete":true,"evidence":[{"url":"https://sign/off"}]})");
  EXPECT_EQ(doc["findings"].dump(), "[]");
  EXPECT_EQ(doc["summary"]["countsByType"].dump(), R"({"API":2})");
}

TEST(RenderTraceJson, NoRowsNoTypesNoFindings) {
  // With no rows and no types, countsByType is left out of the summary entirely, while the empty
  // requirement and finding arrays remain.
  EXPECT_EQ(render_trace_json(TraceReport{}, {}, {}, std::nullopt),
            "{\n  \"schemaVersion\": 1,\n  \"summary\": {\n    \"requirementCount\": 0,\n"
            "    \"completeCount\": 0,\n    \"incompleteCount\": 0,\n    \"findingCount\": 0\n"
            "  },\n  \"requirements\": [],\n  \"findings\": []\n}");
}

TEST(RenderRequirementJson, CarriesEveryFindingOfTheReport) {
  TraceReport report = sample_report();
  // This renderer takes no finding list: it writes every finding of the report, with whole-report
  // counts in the summary.
  Json doc = Json::parse(render_requirement_json(report, refs(report.requirements, {1})));
  EXPECT_EQ(doc["requirements"].size(), 1u);
  EXPECT_EQ(doc["findings"].size(), 2u);
  EXPECT_EQ(doc["summary"]["findingCount"], 2);
  EXPECT_EQ(doc["summary"]["requirementCount"], 3);
}

TEST(RenderTraceJson, TextsAreEscapedByTheJsonTextForm) {
  TraceReport report;
  report.requirements = {make_row("REQ-E", std::nullopt, "q\" b\\ t\t n\n u\x1f \u2014", {}, {}, {})};
  std::string json = render_trace_json(report, refs(report.requirements, {0}), {}, std::nullopt);
  EXPECT_NE(json.find(R"("title": "q\" b\\ t\t n\n u\u001f )" "\u2014\""), std::string::npos)
      << json;
}

}  // namespace
}  // namespace quorvane
