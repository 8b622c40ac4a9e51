// Nesting deeper than a grammar's scanner can carry in its saved state: the
// parse ends with a syntax error (the file is not placement-judged) and the
// run goes on; nesting just shallow enough is judged as usual. Nesting far
// deeper still, deep enough to overflow the call stack of a recursive
// runtime, is not judged either, and the run goes on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

constexpr const char* kManifest = "[[requirements]]\nid = \"REQ-A\"\n";

const std::string kList =
    "1 requirements: 0 complete, 1 incomplete, 2 findings\n"
    "  [--] REQ-A  required: [doc, impl, unit]  stages: -doc +impl -unit -int\n"
    "\n"
    "Findings:\n"
    "  [must] missing_stage REQ-A stage=doc \u2014 Requirement is missing documentation "
    "evidence\n"
    "  [must] missing_stage REQ-A stage=unit \u2014 Requirement is missing unit test "
    "evidence\n";

const std::string kNotJudgedNote =
    "\nnote: 1 tag-carrying file(s) not placement-judged (no grammar for the language, or the "
    "parse recovered from errors)\n";

// A YAML mapping nested `depth` keys deep, each key one column further in.
std::string nested_yaml(int depth) {
  std::string text = "# [impl->REQ-A]\n";
  for (int i = 0; i < depth; ++i) text += std::string(i, ' ') + "k:\n";
  return text;
}

// A string literal inside `depth` nested if statements.
std::string nested_python_string(int depth) {
  std::string text = "# [impl->REQ-A]\n";
  for (int i = 0; i < depth; ++i) text += std::string(i, ' ') + "if x:\n";
  return text + std::string(depth, ' ') + "s = \"a\"\n";
}

// A tag line, then `depth` object literals each opened as the value of the
// last, none closed.
std::string nested_objects(int depth) {
  std::string text = "// [impl->REQ-A]\n";
  for (int i = 0; i < depth; ++i) text += "{a: ";
  return text;
}

std::string change_contract(const std::string& path) {
  return "Change Contract: 1 target(s), 3 obligation(s) (2 unsatisfied), 0 related, 1 context "
         "file(s), 2 finding(s)\n"
         "\n"
         "Target REQ-A\n"
         "  MISSING doc    \n"
         "  ok      impl   " + path + ":1\n"
         "  MISSING unit   \n"
         "\n"
         "Context files:\n"
         "  " + path + "\n"
         "    line 1: [impl->REQ-A]\n"
         "\n"
         "Findings:\n"
         "  missing_stage REQ-A \u2014 Requirement is missing documentation evidence\n"
         "  missing_stage REQ-A \u2014 Requirement is missing unit test evidence\n";
}

TEST(DeepNestingEndToEnd, ScannerStateTooDeepIsASyntaxErrorNotACrash) {
  const std::string yaml_300 = nested_yaml(300);
  const std::string python_600 = nested_python_string(600);
  expect_cases({
      // The YAML scanner's saved state holds 253 levels.
      {"YAML 253 levels deep is judged",
       {{"quorvane.toml", kManifest}, {"a.yaml", nested_yaml(253)}}, {"list"}, kList, "", 0},
      {"YAML 254 levels deep is not judged",
       {{"quorvane.toml", kManifest}, {"a.yaml", nested_yaml(254)}}, {"list"},
       kList + kNotJudgedNote, "", 0},
      {"YAML 300 levels deep is not judged",
       {{"quorvane.toml", kManifest}, {"a.yaml", yaml_300}}, {"list"},
       kList + kNotJudgedNote, "", 0},
      {"change compile over YAML 300 levels deep",
       {{"quorvane.toml", kManifest}, {"a.yaml", yaml_300}}, {"change", "compile", "REQ-A"},
       change_contract("a.yaml"), "", 0},
      // Python's holds 510 indents beside one open string.
      {"Python string 510 levels deep is judged",
       {{"quorvane.toml", kManifest}, {"a.py", nested_python_string(510)}}, {"list"}, kList, "", 0},
      {"Python string 511 levels deep is not judged",
       {{"quorvane.toml", kManifest}, {"a.py", nested_python_string(511)}}, {"list"},
       kList + kNotJudgedNote, "", 0},
      {"Python string 600 levels deep is not judged",
       {{"quorvane.toml", kManifest}, {"a.py", python_600}}, {"list"},
       kList + kNotJudgedNote, "", 0},
      {"change compile over a Python string 600 levels deep",
       {{"quorvane.toml", kManifest}, {"a.py", python_600}}, {"change", "compile", "REQ-A"},
       change_contract("a.py"), "", 0},
  });
}

TEST(DeepNestingEndToEnd, ObjectsNestedAHundredThousandDeepAreNotJudgedNotACrash) {
  const std::string objects = nested_objects(100'000);
  expect_cases({
      {"JavaScript", {{"quorvane.toml", kManifest}, {"a.js", objects}}, {"list"},
       kList + kNotJudgedNote, "", 0},
      {"TypeScript", {{"quorvane.toml", kManifest}, {"a.ts", objects}}, {"list"},
       kList + kNotJudgedNote, "", 0},
      {"TSX", {{"quorvane.toml", kManifest}, {"a.tsx", objects}}, {"list"},
       kList + kNotJudgedNote, "", 0},
  });
}

}  // namespace
}  // namespace quorvane::e2e
