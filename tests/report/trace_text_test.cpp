/*
 * Checks the plain-text trace output: one-line findings and evidence, stage mark strings, the
 * whole trace listing and the per-requirement view. The listing opens with a summary line counting
 * the whole report, groups consecutive rows under type headers, and ends with findings and a
 * placement note. The per-requirement view walks the stage order, marks stages that are not
 * required, and nests evidence and findings beneath. Rows come from the shared sample report by
 * index, so the expected texts depend on its three requirements.
 */
#include "platform/json_text.h"
#include "report/json_doc.h"
#include "report/trace_text.h"

#include <gtest/gtest.h>

#include "support/report_builders.h"

namespace quorvane {
namespace {

using testing::all_findings;
using testing::make_finding;
using testing::make_row;
using testing::refs;
using testing::sample_report;

// Parts print in the order severity, code, id, criterion, stage, location, then an em dash and the
// message, and a missing part leaves no gap.
TEST(TraceTextFinding, PartsAppearOnlyWhenPresent) {
  using namespace finding_code;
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

// The suggested revision is kept out of the text form, although the JSON form writes it.
TEST(TraceTextFinding, SuggestedRevisionIsNeverShown) {
  Finding f = make_finding(finding_code::kRequirementQuality, Priority::Should, "REQ-A", "vague",
                           std::nullopt, std::nullopt, std::nullopt, "m");
  f.suggested_revision = "better";
  EXPECT_EQ(format_finding(f), "[should] requirement_quality REQ-A criterion=vague \u2014 m");
}

// File evidence prints as path:line with the path untouched, spaces included, and a signoff prints
// as its url as given.
TEST(TraceTextEvidence, FileAndSignoff) {
  EXPECT_EQ(format_evidence(FileEvidence{"src/a b.rs", 12}), "src/a b.rs:12");
  EXPECT_EQ(format_evidence(SignoffEvidence{"https://x/y?z"}), "https://x/y?z");
}

// Plus marks a complete stage and minus an incomplete one. Stage names the row has no entry for,
// such as nope, produce no mark, and the given order overrides the row's own.
TEST(TraceTextStageMarks, FollowsStageOrderAndSkipsStagesWithoutEntry) {
  TraceReport report = sample_report();
  EXPECT_EQ(format_stage_marks(report.requirements[2], report.stage_order),
            "+doc -impl -unit -int +api");
  EXPECT_EQ(format_stage_marks(report.requirements[2], {"api", "nope", "doc"}), "+api +doc");
}

TEST(TraceText, GroupsTypedRowsAndCountsTheWholeReport) {
  TraceReport report = sample_report();
  // Setting this to 1 adds the closing note. The summary counts all three rows, while the findings
  // count follows the one finding passed.
  report.not_placement_judged = 1;
  // Shown: the untyped row, then the API rows, as sort_rows would order them.
  std::string text = render_trace_text(report, refs(report.requirements, {2, 0, 1}),
                                       {&report.findings[0]});
  // REQ-S has no title and so no title line, whereas REQ-T's empty title still yields an indented
  // blank one. Each group, the findings block and the note follow a blank line.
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

// When every shown row is untyped, no header is printed. A header appears each time the type
// changes from the previous row, so API heads two groups in the second call.
TEST(TraceText, UntypedRowsGetNoHeaderAndAReturningKeyGetsAnother) {
  TraceReport report = sample_report();
  EXPECT_EQ(render_trace_text(report, refs(report.requirements, {2}), {}),
            "3 requirements: 2 complete, 1 incomplete, 0 findings\n"
            "  [--] REQ-U  required: [doc, impl]  stages: +doc -impl -unit -int +api\n"
            "       Plain \"title\"\n");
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

// The output is only the zero summary line, with no blank line, header or note.
TEST(TraceText, EmptyReportIsTheSummaryLineAlone) {
  EXPECT_EQ(render_trace_text(TraceReport{}, {}, {}),
            "0 requirements: 0 complete, 0 incomplete, 0 findings\n");
}

// Stages follow report.stage_order and unrequired stages get a suffix. Evidence sits under its
// stage with deeper indent, and the findings passed are listed last.
TEST(TraceTextRequirement, StagesEvidenceAndFindings) {
  TraceReport report = sample_report();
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

// An empty title keeps the em dash and its trailing space, while an absent title leaves the id
// alone. Only the stages in the given order are shown, and with no findings the findings block is
// left out.
TEST(TraceTextRequirement, EmptyTitleAndNoTitle) {
  TraceReport report = sample_report();
  std::string empty_title = render_requirement_text(report.requirements[1], {}, {"doc"});
  EXPECT_EQ(empty_title, "REQ-T \u2014 \n  required stages: []\n  [--] doc (not required)\n");
  std::string no_title = render_requirement_text(report.requirements[0], {}, {"unit"});
  EXPECT_EQ(no_title, "REQ-S\n  required stages: [unit]\n  [OK] unit\n        https://sign/off\n");
}

}  // namespace
}  // namespace quorvane
