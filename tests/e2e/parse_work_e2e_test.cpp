// Files whose parse would take time with the square of their size: each
// line opens a comment or an expansion that never closes, and the lexer
// reads on from every one of them to the end of the file. The parse is given
// up for the work it counts, so the file is not placement-judged and `change
// compile` names no enclosing item from it, whatever a syntax tree with
// errors would have named.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/text_builders.h"

namespace quorvane::e2e {
namespace {

constexpr const char* kManifest =
    "[[requirements]]\nid = \"REQ-A\"\nrequired_stages = [\"impl\"]\n";

const std::string kList =
    "1 requirements: 1 complete, 0 incomplete, 0 findings\n"
    "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n"
    "\n"
    "note: 1 tag-carrying file(s) not placement-judged (no grammar for the language, or the "
    "parse recovered from errors)\n";

using testing::repeated;

// The tag sits inside function f, on line 2.
std::string change_contract(const std::string& path) {
  return "Change Contract: 1 target(s), 1 obligation(s) (0 unsatisfied), 0 related, 1 context "
         "file(s), 0 finding(s)\n"
         "\n"
         "Target REQ-A\n"
         "  ok      impl   " + path + ":2\n"
         "\n"
         "Context files:\n"
         "  " + path + "\n"
         "    line 2: [impl->REQ-A]\n";
}

struct SlowFile {
  std::string path;
  std::string function;  // a function f with the tag on its second line
  std::string line;      // repeated 10,000 times after it
};

const std::vector<SlowFile> kSlowFiles = {
    {"a.cpp", "void f() {\n  // [impl->REQ-A]\n}\n", "a/* n\n"},
    {"a.js", "function f() {\n  // [impl->REQ-A]\n}\n", "a/* n\n"},
    {"a.ts", "function f() {\n  // [impl->REQ-A]\n}\n", "a/* n\n"},
    {"a.tsx", "function f() {\n  // [impl->REQ-A]\n}\n", "a/* n\n"},
    {"a.ps1", "function f {\n  # [impl->REQ-A]\n}\n", "${ n\n"},
};

TEST(ParseWorkEndToEnd, UnclosedCommentOnEveryLineIsNotJudgedAndNamesNoEnclosingItem) {
  std::vector<Case> cases;
  for (const SlowFile& file : kSlowFiles) {
    const std::vector<FixtureFile> files = {
        {"quorvane.toml", kManifest}, {file.path, file.function + repeated(file.line, 10'000)}};
    cases.push_back({file.path + " list", files, {"list"}, kList, "", 0});
    cases.push_back({file.path + " change compile", files, {"change", "compile", "REQ-A"},
                     change_contract(file.path), "", 0});
  }
  expect_cases(cases);
}

}  // namespace
}  // namespace quorvane::e2e
