/*
 * Runs the list subcommand end to end on report_repo(), checking text and JSON reports. The
 * --type, --missing, --group and --ids filters narrow the rows and the missing-stage findings tied
 * to them, while findings with no selected requirement stay. The text summary's requirement counts
 * ignore every filter, and only its findings count follows what is shown. In JSON, the summary
 * follows --group and --ids but not --type. Bad filter values fail with status 2 in a fixed order
 * of checks, whatever the argument order.
 */
#include <gtest/gtest.h>

#include "support/e2e.h"
#include "platform/json_text.h"
#include "support/report_fixture.h"

namespace quorvane::e2e {
namespace {

// A + marks a stage with evidence and a - one without. The row is [OK] because both required
// stages, impl and unit, are +. Text rows list stages in the order doc, impl, unit, int, perf, and
// put the title on an indented second line.
const std::string kRowB =
    "  [OK] REQ-B  required: [impl, unit]  stages: -doc +impl +unit -int -perf\n"
    "       Logout\n";
const std::string kRowA =
    "  [OK] REQ-A  required: [doc, impl]  stages: +doc +impl -unit -int -perf\n"
    "       Login works\n";
// REQ-C requires unit and lacks it, hence [--]. The row has no title line.
const std::string kRowC = "  [--] REQ-C  required: [unit]  stages: -doc -impl -unit -int +perf\n";
// This prefix is the same in every text case below. Only the findings count that follows it
// changes.
const std::string kSummary = "3 requirements: 2 complete, 1 incomplete, ";

// Groups run untyped first, then API, then CORE. Filtering to API drops kMissingUnitC, which
// belongs to REQ-C, but keeps kGhost, whose id is undeclared.
TEST(ListCommandEndToEnd, TextReportsFollowFiltersButSummaryCountsDoNot) {
  expect_cases({
      {"all rows grouped by type, untyped first",
       report_repo(),
       {"list"},
       kSummary + "2 findings\n\n(untyped):\n" + kRowB + "\nAPI:\n" + kRowA + "\nCORE:\n" +
           kRowC + "\nFindings:\n  " + kMissingUnitC + "\n  " + kGhost + "\n",
       "",
       0},
      {"type filter keeps undeclared ids but drops other rows' missing stages",
       report_repo(),
       {"list", "--type", "API"},
       kSummary + "1 findings\n\nAPI:\n" + kRowA + "\nFindings:\n  " + kGhost + "\n",
       "",
       0},
      {"missing unit shows only rows requiring unit and lacking it",
       report_repo(),
       {"list", "--missing", "unit"},
       kSummary + "2 findings\n\nCORE:\n" + kRowC + "\nFindings:\n  " + kMissingUnitC + "\n  " +
           kGhost + "\n",
       "",
       0},
      {"empty group shows no row but keeps findings without a selected requirement",
       report_repo(),
       {"list", "--group", "empty"},
       kSummary + "1 findings\n\nFindings:\n  " + kGhost + "\n",
       "",
       0},
      {"an untyped row alone gets no header",
       report_repo(),
       {"list", "--ids", "REQ-B"},
       kSummary + "1 findings\n" + kRowB + "\nFindings:\n  " + kGhost + "\n",
       "",
       0},
  });
}

// Values are checked as --missing, then --type, then --group, then --ids, whatever order they are
// given in. In each case only the first bad value is reported. A type that is declared but carried
// by no requirement is still rejected.
TEST(ListCommandEndToEnd, FilterValuesAreCheckedInOrder) {
  expect_cases({
      {"stage names are case-sensitive and the message lists the stage order",
       report_repo(),
       {"list", "--type", "NOPE", "--missing", "DOC"},
       "",
       "invalid argument: --missing expects one of doc, impl, unit, int, perf (got 'DOC')\n",
       2},
      {"a declared type that no requirement carries",
       report_repo(),
       {"list", "--group", "nosuch", "--type", "UNUSED"},
       "",
       "invalid argument: --type expects a declared requirement type (got 'UNUSED')\n",
       2},
      {"groups before ids",
       report_repo(),
       {"list", "--ids", "REQ-NONE", "--group", "nosuch"},
       "",
       "invalid argument: --group expects a group declared in the manifest (got 'nosuch')\n",
       2},
      {"an empty piece of --ids",
       report_repo(),
       {"list", "--ids", "REQ-A,,REQ-B"},
       "",
       "invalid argument: --ids expects declared requirement ids (got '')\n",
       2},
  });
}

// filter.ids keeps the repeat as given, while effectiveIds holds REQ-A once. The summary counts
// only REQ-A plus the undeclared-id finding. JSON stages are keyed doc, impl, int, perf, unit, not
// in the text order.
TEST(ListCommandEndToEnd, JsonSummaryFollowsGroupAndIdsOnly) {
  expect_cases({
      {"ids keep duplicates, effective ids are unique",
       report_repo(),
       {"list", "--json", "--ids", "REQ-A,REQ-A"},
       R"({
  "schemaVersion": 1,
  "summary": {
    "requirementCount": 1,
    "completeCount": 1,
    "incompleteCount": 0,
    "findingCount": 1,
    "countsByType": {
      "API": 1
    }
  },
  "filter": {
    "groups": [],
    "ids": [
      "REQ-A",
      "REQ-A"
    ],
    "effectiveIds": [
      "REQ-A"
    ]
  },
  "requirements": [
    {
      "id": "REQ-A",
      "title": "Login works",
      "type": "API",
      "requiredStages": [
        "doc",
        "impl"
      ],
      "stages": {
        "doc": {
          "complete": true,
          "evidence": [
            {
              "path": "docs/login.md",
              "line": 3
            }
          ]
        },
        "impl": {
          "complete": true,
          "evidence": [
            {
              "path": "src/login.rs",
              "line": 1
            }
          ]
        },
        "int": {
          "complete": false,
          "evidence": []
        },
        "perf": {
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
      "code": "undeclared_id",
      "severity": "must",
      "requirementId": "REQ-GHOST",
      "path": "src/login.rs",
      "line": 7,
      "message": "Tag references an ID not declared in the manifest"
    }
  ]
}
)",
       "",
       0},
  });
}

// With no --group or --ids, the JSON summary covers the whole report even though --type narrows
// the rows, and the "filter" key is absent.
TEST(ListCommandEndToEnd, JsonWithoutScopeSummarisesTheWholeReport) {
  TempRepo repo(report_repo());
  RunResult typed = repo.run({"list", "--json", "--type", "CORE"});
  ASSERT_EQ(typed.status, 0) << typed.err;
  Json doc = Json::parse(typed.out);
  EXPECT_EQ(doc["summary"].dump(),
            R"({"requirementCount":3,"completeCount":2,"incompleteCount":1,"findingCount":2,)"
            R"("countsByType":{"API":1,"CORE":1}})");
  EXPECT_FALSE(doc.contains("filter"));
  ASSERT_EQ(doc["requirements"].size(), 1u);
  // REQ-C's perf stage is completed by URL evidence rather than by a path and line.
  EXPECT_EQ(doc["requirements"][0]["stages"]["perf"].dump(),
            R"({"complete":true,"evidence":[{"url":"https://reviews.example/c"}]})");

  // --group core scopes the summary to REQ-C alone, yet findingCount is 2 because the
  // undeclared-id finding stays.
  RunResult grouped = repo.run({"list", "--json", "--group", "core"});
  ASSERT_EQ(grouped.status, 0) << grouped.err;
  EXPECT_EQ(Json::parse(grouped.out)["summary"].dump(),
            R"({"requirementCount":1,"completeCount":0,"incompleteCount":1,"findingCount":2,)"
            R"("countsByType":{"CORE":1}})");
}

// Each of list, trace and check fails the same way when the manifest is missing.
TEST(ListCommandEndToEnd, WithoutManifestFailsWithTheLoaderMessage) {
  TempRepo repo(std::vector<FixtureFile>{{"src/a.rs", "fn a() {}\n"}});
  for (const char* command : {"list", "trace", "check"}) {
    std::vector<std::string> args = {command};
    // trace takes a requirement id as well, so REQ-A is appended for it.
    if (std::string(command) == "trace") args.push_back("REQ-A");
    RunResult result = repo.run(args);
    EXPECT_EQ(result.status, 2) << command;
    EXPECT_EQ(result.out, "") << command;
    EXPECT_TRUE(result.err.starts_with("manifest_error: cannot read quorvane.toml (")) << result.err;
  }
}

}  // namespace
}  // namespace quorvane::e2e
