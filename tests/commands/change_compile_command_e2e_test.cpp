/*
 * Runs `change compile` end to end and compares standard output, standard error and exit status
 * exactly. Each case builds a temporary repository from fixture files, runs the command in it and
 * checks all three results. The shared kRepo fixture is compiled for two targets and must match
 * the whole text report kText and the whole JSON report kJson, so any change to ordering, counts
 * or layout shows up here. A second test puts a tag under a symbol whose name spans two lines. A
 * third checks that every failure leaves standard output empty and exits with 2.
 */
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

// Two targets with tags in Markdown, Python, YAML and Rust; a requirement that
// shares two of their files; an undeclared id and a malformed tag elsewhere.
const std::vector<FixtureFile> kRepo = {
    {"quorvane.toml",
     "[scan]\n"
     "git = 'off'\n"
     "\n"
     "[[requirements]]\n"
     "id = 'REQ-AUTH'\n"
     "title = 'Users can log in'\n"
     "required_stages = ['unit', 'doc', 'impl']\n"
     "\n"
     "[[requirements]]\n"
     "id = 'REQ-CFG'\n"
     "title = 'The port is configurable'\n"
     "required_stages = ['impl', 'doc']\n"
     "\n"
     "[[requirements]]\n"
     "id = 'REQ-LOG'\n"
     "required_stages = ['impl', 'doc']\n"
     "\n"
     "[[requirements]]\n"
     "id = 'REQ-SHARE'\n"
     "title = 'Shared helper'\n"
     "required_stages = ['impl']\n"
     "\n"
     "[[signoffs]]\n"
     "requirement = 'REQ-CFG'\n"
     "stage = 'doc'\n"
     "url = 'https://reviews.example/cfg'\n"},
    {"src/widget.rs",
     "// [impl->REQ-LOG]\n"
     "pub struct Widget;\n"
     "\n"
     "impl Widget {\n"
     "    // [int->REQ-LOG] [impl->REQ-SHARE] [unit->REQ-LOG] [impl->REQ-AUTH]\n"
     "    pub fn draw(&self) -> u32 {\n"
     "        // [int->REQ-AUTH]\n"
     "        1\n"
     "    }\n"
     "}\n"},
    {"src/app.py",
     "class Server:\n"
     "    # [impl->REQ-CFG]\n"
     "    def start(self):\n"
     "        # [impl->REQ-SHARE]\n"
     "        return 8080\n"},
    {"src/config.yaml",
     "server:\n"
     "  # [impl->REQ-CFG]\n"
     "  port: 8080\n"},
    {"docs/auth.md",
     "# Authentication\n"
     "\n"
     "[doc->REQ-AUTH] Users log in with a password.\n"},
    {"lib/extra.rs",
     "// [impl->REQ-SHARE]\n"
     "pub fn extra() {}\n"
     "\n"
     "// [impl->REQ-NOPE]\n"
     "pub fn unknown() {}\n"
     "\n"
     "// [impl -> REQ-SHARE]\n"
     "pub fn broken() {}\n"},
};

const std::string kText =
    "Change Contract: 2 target(s), 5 obligation(s) (1 unsatisfied), 2 related, "
    "4 context file(s), 3 finding(s)\n"
    "\n"
    "Target REQ-AUTH \u2014 Users can log in\n"
    "  ok      doc    docs/auth.md:3\n"
    "  ok      impl   src/widget.rs:5\n"
    "  MISSING unit   \n"
    "\n"
    "Target REQ-CFG \u2014 The port is configurable\n"
    "  ok      doc    https://reviews.example/cfg\n"
    "  ok      impl   src/app.py:2, src/config.yaml:2\n"
    "\n"
    "Related (share evidence files with a target):\n"
    "  REQ-LOG via src/widget.rs\n"
    "  REQ-SHARE via src/app.py, src/widget.rs\n"
    "\n"
    "Context files:\n"
    "  docs/auth.md\n"
    "    line 3: [doc->REQ-AUTH]\n"
    "  src/app.py\n"
    "    line 2: [impl->REQ-CFG] in Server.start\n"
    "    line 4: [impl->REQ-SHARE] in Server.start\n"
    "  src/config.yaml\n"
    "    line 2: [impl->REQ-CFG] in server.port\n"
    "  src/widget.rs\n"
    "    line 1: [impl->REQ-LOG]\n"
    "    line 5: [impl->REQ-AUTH] in Widget::draw\n"
    "    line 5: [unit->REQ-LOG] in Widget::draw\n"
    "    line 5: [int->REQ-LOG] in Widget::draw\n"
    "    line 5: [impl->REQ-SHARE] in Widget::draw\n"
    "    line 7: [int->REQ-AUTH] in Widget::draw\n"
    "\n"
    "Findings:\n"
    "  missing_stage REQ-AUTH \u2014 Requirement is missing unit test evidence\n"
    "  parse_error lib/extra.rs:7 \u2014 Tag-shaped token does not match [stage->REQ-ID]\n"
    "  undeclared_id lib/extra.rs:4 REQ-NOPE \u2014 Tag references an ID not declared in the "
    "manifest\n";

const std::string kJson = R"({
  "schemaVersion": 1,
  "kind": "changeContract",
  "summary": {
    "targetCount": 2,
    "relatedCount": 2,
    "obligationCount": 5,
    "unsatisfiedObligationCount": 1,
    "contextFileCount": 4,
    "findingCount": 3
  },
  "targets": [
    {
      "id": "REQ-AUTH",
      "requiredStages": [
        "unit",
        "doc",
        "impl"
      ],
      "stages": {
        "doc": {
          "complete": true,
          "evidence": [
            {
              "line": 3,
              "path": "docs/auth.md"
            }
          ]
        },
        "impl": {
          "complete": true,
          "evidence": [
            {
              "line": 5,
              "path": "src/widget.rs"
            }
          ]
        },
        "int": {
          "complete": true,
          "evidence": [
            {
              "line": 7,
              "path": "src/widget.rs"
            }
          ]
        },
        "unit": {
          "complete": false,
          "evidence": []
        }
      },
      "title": "Users can log in"
    },
    {
      "id": "REQ-CFG",
      "requiredStages": [
        "impl",
        "doc"
      ],
      "stages": {
        "doc": {
          "complete": true,
          "evidence": [
            {
              "url": "https://reviews.example/cfg"
            }
          ]
        },
        "impl": {
          "complete": true,
          "evidence": [
            {
              "line": 2,
              "path": "src/app.py"
            },
            {
              "line": 2,
              "path": "src/config.yaml"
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
      "title": "The port is configurable"
    }
  ],
  "obligations": [
    {
      "requirementId": "REQ-AUTH",
      "stage": "doc",
      "satisfied": true,
      "evidence": [
        {
          "path": "docs/auth.md",
          "line": 3
        }
      ]
    },
    {
      "requirementId": "REQ-AUTH",
      "stage": "impl",
      "satisfied": true,
      "evidence": [
        {
          "path": "src/widget.rs",
          "line": 5
        }
      ]
    },
    {
      "requirementId": "REQ-AUTH",
      "stage": "unit",
      "satisfied": false,
      "evidence": []
    },
    {
      "requirementId": "REQ-CFG",
      "stage": "doc",
      "satisfied": true,
      "evidence": [
        {
          "url": "https://reviews.example/cfg"
        }
      ]
    },
    {
      "requirementId": "REQ-CFG",
      "stage": "impl",
      "satisfied": true,
      "evidence": [
        {
          "path": "src/app.py",
          "line": 2
        },
        {
          "path": "src/config.yaml",
          "line": 2
        }
      ]
    }
  ],
  "related": [
    {
      "id": "REQ-LOG",
      "sharedFiles": [
        "src/widget.rs"
      ]
    },
    {
      "id": "REQ-SHARE",
      "title": "Shared helper",
      "sharedFiles": [
        "src/app.py",
        "src/widget.rs"
      ]
    }
  ],
  "contextFiles": [
    {
      "path": "docs/auth.md",
      "tags": [
        {
          "requirementId": "REQ-AUTH",
          "stage": "doc",
          "line": 3
        }
      ]
    },
    {
      "path": "src/app.py",
      "resolution": "syntactic",
      "tags": [
        {
          "requirementId": "REQ-CFG",
          "stage": "impl",
          "line": 2,
          "enclosingSymbol": "Server.start"
        },
        {
          "requirementId": "REQ-SHARE",
          "stage": "impl",
          "line": 4,
          "enclosingSymbol": "Server.start"
        }
      ]
    },
    {
      "path": "src/config.yaml",
      "resolution": "syntactic",
      "tags": [
        {
          "requirementId": "REQ-CFG",
          "stage": "impl",
          "line": 2,
          "enclosingSymbol": "server.port"
        }
      ]
    },
    {
      "path": "src/widget.rs",
      "resolution": "syntactic",
      "tags": [
        {
          "requirementId": "REQ-LOG",
          "stage": "impl",
          "line": 1
        },
        {
          "requirementId": "REQ-AUTH",
          "stage": "impl",
          "line": 5,
          "enclosingSymbol": "Widget::draw"
        },
        {
          "requirementId": "REQ-LOG",
          "stage": "unit",
          "line": 5,
          "enclosingSymbol": "Widget::draw"
        },
        {
          "requirementId": "REQ-LOG",
          "stage": "int",
          "line": 5,
          "enclosingSymbol": "Widget::draw"
        },
        {
          "requirementId": "REQ-SHARE",
          "stage": "impl",
          "line": 5,
          "enclosingSymbol": "Widget::draw"
        },
        {
          "requirementId": "REQ-AUTH",
          "stage": "int",
          "line": 7,
          "enclosingSymbol": "Widget::draw"
        }
      ]
    }
  ],
  "annotations": [],
  "findings": [
    {
      "code": "missing_stage",
      "severity": "must",
      "requirementId": "REQ-AUTH",
      "stage": "unit",
      "message": "Requirement is missing unit test evidence"
    },
    {
      "code": "parse_error",
      "severity": "must",
      "path": "lib/extra.rs",
      "line": 7,
      "message": "Tag-shaped token does not match [stage->REQ-ID]"
    },
    {
      "code": "undeclared_id",
      "severity": "must",
      "requirementId": "REQ-NOPE",
      "path": "lib/extra.rs",
      "line": 4,
      "message": "Tag references an ID not declared in the manifest"
    }
  ]
}
)";

// One fixture, two outputs: the text and JSON reports must equal kText and kJson byte for byte.
TEST(ChangeCompileCommandEndToEnd, ContractOfTwoTargets) {
  // Asking for REQ-CFG first and twice still yields kText, so targets are deduplicated and ordered
  // by id. Both cases exit 0 although one obligation is unsatisfied and three findings are
  // reported.
  expect_cases({
      {"text, targets out of order and twice", kRepo,
       {"change", "compile", "REQ-CFG", "REQ-AUTH", "REQ-CFG"}, kText, "", 0},
      {"json", kRepo, {"change", "compile", "--json", "REQ-CFG", "REQ-AUTH"}, kJson, "", 0},
  });
}

// An enclosing symbol is source text: one over two lines stays on its tag's
// line in the text, and is given as it is in JSON.
TEST(ChangeCompileCommandEndToEnd, SymbolOverTwoLinesStaysOnItsTagLine) {
  const std::vector<FixtureFile> files = {
      {"quorvane.toml", "[[requirements]]\nid = 'REQ-A'\nrequired_stages = ['impl']\n"},
      {"src/eq.cpp",
       "bool operator\n  ==(const A&, const A&) {\n  // [impl->REQ-A]\n  return true;\n}\n"}};
  const TempRepo repo(files);
  const RunResult text = repo.run({"change", "compile", "REQ-A"});
  // The symbol's newline is printed as the two characters backslash and n, so the tag entry stays
  // on one line. REQ-A has no title, so its target header ends after the id.
  EXPECT_EQ(text.out,
            "Change Contract: 1 target(s), 1 obligation(s) (0 unsatisfied), 0 related, 1 context "
            "file(s), 0 finding(s)\n\nTarget REQ-A\n  ok      impl   src/eq.cpp:3\n\n"
            "Context files:\n  src/eq.cpp\n    line 3: [impl->REQ-A] in operator\\n  ==\n");
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.status, 0);
  // Here --json comes after the id, so the flag's position does not matter.
  const RunResult json = repo.run({"change", "compile", "REQ-A", "--json"});
  // Inside the JSON string the newline uses JSON's own escape, followed by the two spaces of
  // indentation, so the symbol text is kept whole.
  EXPECT_NE(json.out.find("\"enclosingSymbol\": \"operator\\n  ==\""), std::string::npos)
      << json.out;
}

// Every failure here must exit with status 2 and print its message only on standard error.
TEST(ChangeCompileCommandEndToEnd, FailuresWriteNothingToStandardOutput) {
  // A copy, so the duplicate added below affects only the case that uses it.
  std::vector<FixtureFile> broken = kRepo;
  // broken[0] is quorvane.toml; appending a second REQ-AUTH block makes the manifest itself
  // invalid.
  broken[0].content += "[[requirements]]\nid = 'REQ-AUTH'\n";
  // REQ-ZZZ and REQ-NOPE are both undeclared, and the error names REQ-NOPE, which sorts first by
  // bytes though given last. A tag for REQ-NOPE in lib/extra.rs does not count as a declaration.
  // With the duplicate manifest, the manifest error is reported instead of the undeclared target.
  // With no files at all, reading quorvane.toml fails.
  expect_cases({
      {"first undeclared id in byte order", kRepo,
       {"change", "compile", "REQ-AUTH", "REQ-ZZZ", "REQ-NOPE"}, "",
       "change compile error: requirement 'REQ-NOPE' is not declared in the manifest\n", 2},
      {"context failure comes first", broken, {"change", "compile", "REQ-NOPE"}, "",
       "manifest_error: duplicate requirement id 'REQ-AUTH'\n", 2},
      {"no manifest", {}, {"change", "compile", "REQ-A"}, "",
       "manifest_error: cannot read quorvane.toml (No such file or directory (os error 2)). Looked in {root} "
       "(the current directory): quorvane runs at the repository root, the directory that holds quorvane.toml.\n", 2},
  });
}

}  // namespace
}  // namespace quorvane::e2e
