/*
 * Tests that compiling a change contract from a trace report picks its targets, obligations,
 * related requirements, context files and findings in fixed orders, and that the text and JSON
 * renderers print the result exactly. Helpers build report rows over kStageOrder, wrap them in a
 * TraceReport, compile them with the ids a change names, and flatten targets and obligations into
 * strings so that a whole ordering is checked by one assertion. Each test builds its own report.
 * Some tests set fields on the compiled contract (cleared context files, a resolution, an
 * enclosing symbol) before rendering, to reach output that compiling alone does not produce.
 */
#include "trace/change_contract.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "report/contract_text.h"
#include "report/json_contract.h"
#include "report_builders.h"

namespace quorvane {
namespace {

// Stage order shared by every row and report here. Compiling sorts obligations and same-line
// context tags by position in it, and puts stages missing from it last. JSON lists a target's
// stages in byte order instead, so int comes before unit there.
const std::vector<std::string> kStageOrder = {"doc", "impl", "unit", "int"};

using testing::finding;
using testing::StageEvidence;

// A report row with a status for every stage of kStageOrder (plus any extra
// stage named in `evidence`), complete where it has evidence.
RequirementReport row(std::string id, std::vector<std::string> required,
                      StageEvidence evidence = {},
                      std::optional<std::string> title = std::nullopt) {
  RequirementReport report_row =
      testing::report_row(std::move(id), std::move(required), std::move(evidence), kStageOrder);
  // The title is set after the row is built, so rows default to having no title. Tests pass "" to
  // get an empty title, which the renderers treat differently from an absent one.
  report_row.title = std::move(title);
  return report_row;
}

TraceReport report_of(std::vector<RequirementReport> rows, std::vector<Finding> findings = {}) {
  // The report's stage order is the same kStageOrder, so every row and the report agree on stage
  // positions.
  return TraceReport{std::move(rows), std::move(findings), kStageOrder, {}, 0};
}

ChangeContract compiled(const TraceReport& report, const std::vector<std::string>& ids) {
  auto contract = compile_change_contract(report, ids);
  // On failure the error is attached to a non-fatal expectation and an empty contract is returned.
  // The test then fails on its own comparisons instead of aborting on value(). The inner ternary
  // keeps error() from being called on a successful result.
  EXPECT_TRUE(contract.ok()) << (contract.ok() ? "" : contract.error());
  return contract.ok() ? std::move(contract).value() : ChangeContract{};
}

std::vector<std::string> target_ids(const ChangeContract& contract) {
  std::vector<std::string> ids;
  for (const auto& target : contract.targets) ids.push_back(target.id);
  return ids;
}

std::vector<std::string> obligation_keys(const ChangeContract& contract) {
  std::vector<std::string> keys;
  for (const auto& o : contract.obligations) {
    // Keys look like "REQ-A/unit/missing". Duplicate obligations stay as separate keys, so one
    // vector shows both order and multiplicity.
    keys.push_back(o.requirement_id + "/" + o.stage + (o.satisfied ? "/ok" : "/missing"));
  }
  return keys;
}

// Targets follow the report's row order, not the order the ids were given in, and a repeated id
// yields one target: B, A, B compiles to A, B.
TEST(ChangeCompile, TargetsFollowReportOrderAndMergeDuplicates) {
  auto report = report_of({row("REQ-A", {}), row("REQ-B", {}), row("REQ-C", {})});
  auto contract = compiled(report, {"REQ-B", "REQ-A", "REQ-B"});
  EXPECT_EQ(target_ids(contract), (std::vector<std::string>{"REQ-A", "REQ-B"}));
}

// Ids are matched exactly as written, with no case folding and no trimming, so "req-a" and "
// REQ-A" both fail. With several undeclared ids the error names the smallest in byte order: REQ-Z
// and REQ-C report REQ-C.
TEST(ChangeCompile, UndeclaredIdErrorNamesTheFirstInByteOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    const char* missing;
  };
  const Case cases[] = {
      {"later on the command line", {"REQ-Z", "REQ-C"}, "REQ-C"},
      {"mixed with a declared id", {"REQ-A", "REQ-Q"}, "REQ-Q"},
      {"case differs", {"req-a"}, "req-a"},
      {"not trimmed", {" REQ-A"}, " REQ-A"},
  };
  auto report = report_of({row("REQ-A", {})});
  for (const auto& c : cases) {
    auto contract = compile_change_contract(report, c.ids);
    ASSERT_FALSE(contract.ok()) << c.name;
    EXPECT_EQ(contract.error(), std::string("change compile error: requirement '") + c.missing +
                                    "' is not declared in the manifest")
        << c.name;
  }
}

// Obligations come target by target in report order, and within a target by stage position.
// REQ-A's required unit, doc, unit becomes doc, unit, unit, keeping the repeat. REQ-B requires
// nothing and adds no obligation. An obligation is satisfied when its stage has evidence.
TEST(ChangeCompile, ObligationsFollowStageOrderAndKeepDuplicates) {
  auto report = report_of({
      row("REQ-A", {"unit", "doc", "unit"}, {{"doc", {FileEvidence{"a.md", 3}}}}),
      row("REQ-B", {}),
      row("REQ-C", {"impl"}, {{"impl", {SignoffEvidence{"https://x/1"}}}}),
  });
  auto contract = compiled(report, {"REQ-C", "REQ-B", "REQ-A"});
  EXPECT_EQ(obligation_keys(contract),
            (std::vector<std::string>{"REQ-A/doc/ok", "REQ-A/unit/missing",
                                      "REQ-A/unit/missing", "REQ-C/impl/ok"}));
  // Index 3 is REQ-C/impl. Its evidence is the stage's evidence as given, sign-off included.
  EXPECT_EQ(contract.obligations[3].evidence,
            (std::vector<Evidence>{SignoffEvidence{"https://x/1"}}));
  // The two duplicate unit obligations are counted separately, giving 2.
  EXPECT_EQ(unsatisfied_count(contract), 2u);
  // The sign-off adds no file; only REQ-A's doc tag does.
  ASSERT_EQ(contract.context_files.size(), 1u);
  EXPECT_EQ(contract.context_files[0].path, "a.md");
}

// zeta is not in kStageOrder, so it sorts after doc and int even though it was listed first. Its
// empty evidence list leaves it missing.
TEST(ChangeCompile, UnknownStageSortsLast) {
  auto report = report_of({row("REQ-A", {"zeta", "int", "doc"},
                               {{"zeta", {}}})});
  auto contract = compiled(report, {"REQ-A"});
  EXPECT_EQ(obligation_keys(contract),
            (std::vector<std::string>{"REQ-A/doc/missing", "REQ-A/int/missing",
                                      "REQ-A/zeta/missing"}));
}

// Targets A and B cite src/b.rs and tests/t.rs. tests/t.rs comes from A's int stage, which A does
// not require, so unrequired stages still count. REQ-C is related because its evidence touches
// both files. REQ-D, whose only file is docs/x.md, shares no file with a target and is not
// related.
TEST(ChangeCompile, TargetFilesRelatedAndContextTags) {
  auto report = report_of({
      row("REQ-A", {"impl"},
          {{"impl", {FileEvidence{"src/b.rs", 5}}}, {"int", {FileEvidence{"tests/t.rs", 9}}}}),
      row("REQ-B", {"unit"}, {{"unit", {FileEvidence{"src/b.rs", 5}}}}),
      row("REQ-C", {"doc"},
          {{"doc", {FileEvidence{"src/b.rs", 2}, FileEvidence{"docs/x.md", 1}}},
           {"unit", {FileEvidence{"tests/t.rs", 1}, FileEvidence{"src/b.rs", 7}}}},
          "Related title"),
      row("REQ-D", {"doc"}, {{"doc", {FileEvidence{"docs/x.md", 4}}}}),
  });
  auto contract = compiled(report, {"REQ-B", "REQ-A"});

  ASSERT_EQ(contract.related.size(), 1u);
  EXPECT_EQ(contract.related[0].id, "REQ-C");
  EXPECT_EQ(contract.related[0].title, "Related title");
  // shared_files holds only the files REQ-C shares with targets, in path order. docs/x.md is
  // absent because no target cites it.
  EXPECT_EQ(contract.related[0].shared_files,
            (std::vector<std::string>{"src/b.rs", "tests/t.rs"}));

  ASSERT_EQ(contract.context_files.size(), 2u);
  EXPECT_EQ(contract.context_files[0].path, "src/b.rs");
  EXPECT_EQ(contract.context_files[1].path, "tests/t.rs");
  std::vector<std::string> tags;
  for (const auto& tag : contract.context_files[0].tags) {
    tags.push_back(fmt::format("{} {} {}", tag.line, tag.requirement_id, tag.stage));
    EXPECT_FALSE(tag.enclosing_symbol);
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"2 REQ-C doc", "5 REQ-A impl", "5 REQ-B unit",
                                            "7 REQ-C unit"}));
  // Compiling leaves resolution and enclosing_symbol unset; the rendering tests set them by hand.
  EXPECT_FALSE(contract.context_files[0].resolution);
}

// Three tags on one line come out doc, unit, int: by position in kStageOrder, not by byte order,
// which would put int before unit.
TEST(ChangeCompile, ContextTagsOnOneLineSortByStagePosition) {
  auto report = report_of({row("REQ-A", {},
                               {{"unit", {FileEvidence{"f.rs", 3}}},
                                {"doc", {FileEvidence{"f.rs", 3}}},
                                {"int", {FileEvidence{"f.rs", 3}}}})});
  auto contract = compiled(report, {"REQ-A"});
  ASSERT_EQ(contract.context_files.size(), 1u);
  std::vector<std::string> stages;
  for (const auto& tag : contract.context_files[0].tags) stages.push_back(tag.stage);
  EXPECT_EQ(stages, (std::vector<std::string>{"doc", "unit", "int"}));
}

// REQ-A requires doc but has no evidence, so it has no context files. REQ-B cites x, but relation
// needs a file shared with a target, so REQ-B is not related.
TEST(ChangeCompile, TargetsWithoutFileEvidenceHaveNoContext) {
  auto report = report_of({row("REQ-A", {"doc"}), row("REQ-B", {}, {{"doc", {FileEvidence{"x", 1}}}})});
  auto contract = compiled(report, {"REQ-A"});
  EXPECT_TRUE(contract.related.empty());
  EXPECT_TRUE(contract.context_files.empty());
}

// The expected list shows that REQ-A's misplaced_tag finding is dropped and that missing_stage
// survives only for a target. It is dropped for REQ-B and for no id. Parse, scan and undeclared-id
// findings survive whatever id they name. Survivors sort by code, then path, then line as a
// number, so REQ-Z at z.rs:2 precedes REQ-Y at z.rs:10.
TEST(ChangeCompile, FindingsAreFilteredAndSortedByPathBeforeId) {
  using namespace finding_code;
  auto report = report_of(
      {row("REQ-A", {}), row("REQ-B", {})},
      {
          finding(kMisplacedTag, "REQ-A", "a.rs", 1),
          finding(kMissingStage, "REQ-B", std::nullopt, std::nullopt, "doc"),
          finding(kUndeclaredId, "REQ-Z", "z.rs", 2),
          finding(kUndeclaredId, "REQ-Y", "z.rs", 10),
          finding(kUndeclaredId, "REQ-X", "b.rs", 30),
          finding(kScanError, std::nullopt, "gone.rs"),
          finding(kParseError, std::nullopt, "p.rs", 4),
          finding(kMissingStage, "REQ-A", std::nullopt, std::nullopt, "unit"),
          finding(kMissingStage, "REQ-A", std::nullopt, std::nullopt, "doc"),
          finding(kMissingStage, std::nullopt, std::nullopt, std::nullopt, "doc"),
      });
  auto contract = compiled(report, {"REQ-A"});
  std::vector<std::string> keys;
  for (const auto& f : contract.findings) {
    keys.push_back(fmt::format("{} {} {} {}", f.code, f.path.value_or("-"),
                               f.line ? std::to_string(*f.line) : "-", f.stage.value_or("-")));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "missing_stage - - doc",
                      "missing_stage - - unit",
                      "parse_error p.rs 4 -",
                      "scan_error gone.rs - -",
                      "undeclared_id b.rs 30 -",
                      "undeclared_id z.rs 2 -",
                      "undeclared_id z.rs 10 -",
                  }));
}

// Each obligation line gives a status, a stage padded to a six-character column, and evidence as
// path:line. A missing obligation leaves the evidence part empty after the padding.
TEST(ChangeContractText, MinimalContract) {
  auto report = report_of({row("REQ-A", {"doc", "impl"}, {{"doc", {FileEvidence{"a.md", 1}}}}),
                           row("REQ-B", {})});
  auto contract = compiled(report, {"REQ-A"});
  // a.md would otherwise be a context file. Clearing it removes the section and makes the header
  // say 0, so the header counts what the contract holds.
  contract.context_files.clear();
  EXPECT_EQ(render_contract_text(contract),
            "Change Contract: 1 target(s), 2 obligation(s) (1 unsatisfied), 0 related, "
            "0 context file(s), 0 finding(s)\n"
            "\n"
            "Target REQ-A\n"
            "  ok      doc    a.md:1\n"
            "  MISSING impl   \n");
}

// REQ-B's "" title still prints the separator with nothing after it. REQ-B has no obligations, so
// no lines follow its header. REQ-C is not a target but shares src/a.rs, so it appears under
// Related without its title. "acceptance" is longer than the stage column and is followed by a
// single space.
TEST(ChangeContractText, EverySection) {
  using namespace finding_code;
  auto report = report_of(
      {
          row("REQ-A", {"impl", "acceptance"},
              {{"impl", {FileEvidence{"src/a.rs", 10}, SignoffEvidence{"https://s/1"}}},
               {"acceptance", {FileEvidence{"src/a.rs", 2}}}},
              "Log in \xE2\x80\x94 fast"),
          row("REQ-B", {}, {}, ""),
          row("REQ-C", {}, {{"doc", {FileEvidence{"src/a.rs", 4}}}}, "Not shown"),
      },
      {
          finding(kMissingStage, "REQ-A", std::nullopt, std::nullopt, "unit", "missing unit"),
          finding(kScanError, std::nullopt, "bad.rs", std::nullopt, std::nullopt, "unreadable"),
          finding(kUndeclaredId, "REQ-Q", "src/q.rs", 7, "impl", "not declared"),
      });
  auto contract = compiled(report, {"REQ-A", "REQ-B"});
  // Resolution is set, but the text rendering shows no resolution.
  contract.context_files[0].resolution = "syntactic";
  contract.context_files[0].tags[1].enclosing_symbol = "Widget::draw";
  EXPECT_EQ(render_contract_text(contract),
            "Change Contract: 2 target(s), 2 obligation(s) (0 unsatisfied), 1 related, "
            "1 context file(s), 3 finding(s)\n"
            "\n"
            "Target REQ-A \xE2\x80\x94 Log in \xE2\x80\x94 fast\n"
            "  ok      impl   src/a.rs:10, https://s/1\n"
            "  ok      acceptance src/a.rs:2\n"
            "\n"
            "Target REQ-B \xE2\x80\x94 \n"
            "\n"
            "Related (share evidence files with a target):\n"
            "  REQ-C via src/a.rs\n"
            "\n"
            "Context files:\n"
            "  src/a.rs\n"
            "    line 2: [acceptance->REQ-A]\n"
            "    line 4: [doc->REQ-C] in Widget::draw\n"
            "    line 10: [impl->REQ-A]\n"
            "\n"
            "Findings:\n"
            "  missing_stage REQ-A \xE2\x80\x94 missing unit\n"
            "  scan_error bad.rs \xE2\x80\x94 unreadable\n"
            "  undeclared_id src/q.rs:7 REQ-Q \xE2\x80\x94 not declared\n");
}


// The JSON renderer also reads the report. A target lists every stage of its report row with its
// completeness and evidence, while obligations cover only required stages. Empty collections are
// written as [] rather than left out.
TEST(ChangeContractJson, MinimalContractHasEmptyArrays) {
  auto report = report_of({row("REQ-A", {"impl"}), row("REQ-B", {})});
  auto contract = compiled(report, {"REQ-A"});
  EXPECT_EQ(render_contract_json(contract, report),
            R"({
  "schemaVersion": 1,
  "kind": "changeContract",
  "summary": {
    "targetCount": 1,
    "relatedCount": 0,
    "obligationCount": 1,
    "unsatisfiedObligationCount": 1,
    "contextFileCount": 0,
    "findingCount": 0
  },
  "targets": [
    {
      "id": "REQ-A",
      "requiredStages": [
        "impl"
      ],
      "stages": {
        "doc": {
          "complete": false,
          "evidence": []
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
  "obligations": [
    {
      "requirementId": "REQ-A",
      "stage": "impl",
      "satisfied": false,
      "evidence": []
    }
  ],
  "related": [],
  "contextFiles": [],
  "annotations": [],
  "findings": []
})");
}

// Target objects write keys in byte order (id, requiredStages, stages, title, type), so their file
// evidence has line before path. Obligations, related entries, tags and findings keep a fixed
// field order, so there path comes before line. Optional keys appear only when set. The quote in
// the sign-off is escaped.
TEST(ChangeContractJson, KeysOfTargetsComeInByteOrderAndOptionalKeysAreLeftOut) {
  using namespace finding_code;
  auto report = report_of(
      {
          row("REQ-A", {"impl"},
              {{"impl", {FileEvidence{"src/a.rs", 10}, SignoffEvidence{"https://s/\"1\""}}}},
              "Title"),
          row("REQ-B", {}, {{"doc", {FileEvidence{"src/a.rs", 4}}}}),
          row("REQ-C", {}, {{"doc", {FileEvidence{"src/a.rs", 2}}}}, "Shown in JSON"),
      },
      {finding(kUndeclaredId, "REQ-Q", "src/q.rs", 7, "impl", "not declared"),
       finding(kParseError, std::nullopt, "src/p.rs", 3, std::nullopt, "malformed")});
  // These report fields are set before compiling so that the contract's findings carry them. The
  // expected JSON shows severity written and criterion and suggested_revision left out.
  report.requirements[0].req_type = "FUNC";
  report.findings[1].criterion = "never-written";
  report.findings[1].suggested_revision = "never written";
  report.findings[1].severity = Priority::Should;
  auto contract = compiled(report, {"REQ-A"});
  contract.context_files[0].resolution = "syntactic";
  contract.context_files[0].tags[1].enclosing_symbol = "Widget::draw";
  const std::string json = render_contract_json(contract, report);
  // Returns the text from the first occurrence of `from` up to, not including, the next `to`, so
  // that each expectation checks one stretch of the output.
  const auto section = [&](std::string_view from, std::string_view to) {
    auto begin = json.find(from);
    return json.substr(begin, json.find(to, begin) - begin);
  };
  EXPECT_EQ(section("\"targets\"", "\"obligations\""), R"("targets": [
    {
      "id": "REQ-A",
      "requiredStages": [
        "impl"
      ],
      "stages": {
        "doc": {
          "complete": false,
          "evidence": []
        },
        "impl": {
          "complete": true,
          "evidence": [
            {
              "line": 10,
              "path": "src/a.rs"
            },
            {
              "url": "https://s/\"1\""
            }
          ]
        },
        "int": {
          "complete": false,
          "evidence": []
        },
        "unit": {
          "complete": false,
          "evidence": []
        }
      },
      "title": "Title",
      "type": "FUNC"
    }
  ],
  )");
  // REQ-B and REQ-C are both related through src/a.rs. REQ-B has no title key because its title
  // was never set.
  EXPECT_EQ(section("\"obligations\"", "\"annotations\""), R"("obligations": [
    {
      "requirementId": "REQ-A",
      "stage": "impl",
      "satisfied": true,
      "evidence": [
        {
          "path": "src/a.rs",
          "line": 10
        },
        {
          "url": "https://s/\"1\""
        }
      ]
    }
  ],
  "related": [
    {
      "id": "REQ-B",
      "sharedFiles": [
        "src/a.rs"
      ]
    },
    {
      "id": "REQ-C",
      "title": "Shown in JSON",
      "sharedFiles": [
        "src/a.rs"
      ]
    }
  ],
  "contextFiles": [
    {
      "path": "src/a.rs",
      "resolution": "syntactic",
      "tags": [
        {
          "requirementId": "REQ-C",
          "stage": "doc",
          "line": 2
        },
        {
          "requirementId": "REQ-B",
          "stage": "doc",
          "line": 4,
          "enclosingSymbol": "Widget::draw"
        },
        {
          "requirementId": "REQ-A",
          "stage": "impl",
          "line": 10
        }
      ]
    }
  ],
  )");
  // "\n}" is the document's closing brace, so this section runs to the end. Findings sort
  // parse_error before undeclared_id, and the undeclared one keeps its default severity.
  EXPECT_EQ(section("\"annotations\"", "\n}"), R"("annotations": [],
  "findings": [
    {
      "code": "parse_error",
      "severity": "should",
      "path": "src/p.rs",
      "line": 3,
      "message": "malformed"
    },
    {
      "code": "undeclared_id",
      "severity": "must",
      "requirementId": "REQ-Q",
      "stage": "impl",
      "path": "src/q.rs",
      "line": 7,
      "message": "not declared"
    }
  ])");
}

}  // namespace
}  // namespace quorvane
