/*
 * Checks render_contract_json against exact text with two-space indentation. The output opens with
 * schemaVersion, kind and a summary of counts, then lists targets, obligations, related,
 * contextFiles, annotations and findings. Empty arrays print as [] on one line. Each target shown
 * lists all four stages, doc, impl, int and unit, even when only some are required.
 */
#include "report/json_contract.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/report_builders.h"

namespace quorvane {
namespace {

using namespace testing::contract_builders;

TEST(JsonContract, MinimalContractHasEmptyArrays) {
  auto report = report_of({builtin_row("REQ-A", {"impl"}), builtin_row("REQ-B", {})});
  auto contract = compiled(report, {"REQ-A"});
  // REQ-B is neither a target nor related, so it appears nowhere. REQ-A's impl obligation has no
  // evidence and stays unsatisfied.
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

TEST(JsonContract, KeysOfTargetsComeInByteOrderAndOptionalKeysAreLeftOut) {
  using namespace finding_code;
  auto report = report_of(
      {
          builtin_row("REQ-A", {"impl"},
              {{"impl", {FileEvidence{"src/a.rs", 10}, SignoffEvidence{"https://s/\"1\""}}}},
              "Title"),
          builtin_row("REQ-B", {}, {{"doc", {FileEvidence{"src/a.rs", 4}}}}),
          builtin_row("REQ-C", {}, {{"doc", {FileEvidence{"src/a.rs", 2}}}}, "Shown in JSON"),
      },
      {finding(kUndeclaredId, "REQ-Q", "src/q.rs", 7, "impl", "not declared"),
       finding(kParseError, std::nullopt, "src/p.rs", 3, std::nullopt, "malformed")});
  report.requirements[0].req_type = "FUNC";
  // These fields are set on the parse_error finding. The expected output shows severity as
  // "should" but has no criterion or suggested revision.
  report.findings[1].criterion = "never-written";
  report.findings[1].suggested_revision = "never written";
  report.findings[1].severity = Priority::Should;
  auto contract = compiled(report, {"REQ-A"});
  contract.context_files[0].resolution = "syntactic";
  contract.context_files[0].tags[1].enclosing_symbol = "Widget::draw";
  const std::string json = render_contract_json(contract, report);
  // Cuts the JSON from the first occurrence of from up to the next occurrence of to, so each
  // expected block stops just before the following key.
  const auto section = [&](std::string_view from, std::string_view to) {
    auto begin = json.find(from);
    return json.substr(begin, json.find(to, begin) - begin);
  };
  // Within a target, keys come in byte order (id, requiredStages, stages, title, type), and so do
  // evidence keys (line before path). The quotes in the signoff URL are escaped.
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
  // Obligation evidence keeps path before line, unlike target evidence. REQ-B is related through
  // its doc evidence in src/a.rs and has no title key. Context tags come by line, with
  // enclosingSymbol only on the tag where it was set.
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
  // The output lists parse_error before undeclared_id, the reverse of the order given to
  // report_of. The finding left at its built severity prints "must".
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
