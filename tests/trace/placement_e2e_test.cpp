/*
 * Runs the tool's list and check commands on temporary repositories and compares the whole printed
 * report. The manifest always declares REQ-A with no required stages, so the only findings are
 * placement ones. The helpers rebuild the expected report text from the stage marks and the
 * finding lines. Each case passes its files, the command, the expected report, an empty string and
 * the expected exit status to expect_cases.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

// One requirement that needs nothing, so the only findings are placement ones.
const std::string kManifest = R"([[requirements]]
id = "REQ-A"
required_stages = []
)";

// This is the trailer that list prints when tags sit in files it could not judge for placement.
// The count matches the single broken Python file used in UnjudgedFilesAndEnforceOff.
const std::string kNote =
    "\nnote: 1 tag-carrying file(s) not placement-judged (no grammar for the language, or the "
    "parse recovered from errors)\n";

// The placement text is appended right after the manifest, so a case can add a "[placement]" or
// "[scan.extensions]" table. An empty string keeps the default settings.
std::vector<FixtureFile> repo(const std::string& path, const std::string& content,
                              const std::string& placement = "") {
  return {{"quorvane.toml", kManifest + placement}, {path, content}};
}

// The `list` report of REQ-A with the stage column `marks` and these finding lines.
std::string listing(const std::string& marks, const std::vector<std::string>& findings,
                    const std::string& note = "") {
  // REQ-A is always "[OK]" and "complete" because it requires no stages. Findings change only the
  // count in the header and the Findings section.
  std::string text = fmt::format(
      "1 requirements: 1 complete, 0 incomplete, {} findings\n  [OK] REQ-A  required: []  "
      "stages: {}\n",
      findings.size(), marks);
  // The Findings heading appears only when there is at least one finding. Any note goes last,
  // after all finding lines.
  if (!findings.empty()) text += "\nFindings:\n";
  for (const auto& finding : findings) text += "  " + finding + "\n";
  return text + note;
}

std::string misplaced(const std::string& stage, const std::string& location,
                      const std::string& message) {
  // Every placement finding in these repositories is shown at "[must]" severity with criterion
  // tag-placement. The location and message are separated by an em dash (U+2014).
  return fmt::format("[must] misplaced_tag REQ-A criterion=tag-placement stage={} {} \u2014 {}",
                     stage, location, message);
}

std::string not_attached(const std::string& stage, const std::string& expected) {
  // This is the not-attached wording. The expected-item phrase differs by stage kind, so callers
  // pass kImplExpected or kTestExpected.
  return fmt::format(
      "{} tag is not attached to an evidence item: {} must start on this line or directly "
      "below it, separated only by blank, comment, or attribute lines",
      stage, expected);
}

// Impl-kind stages accept value declarations, while test-kind stages do not; see
// ItemKindMustFitTheStage.
const std::string kImplExpected = "a function, type, or value declaration";
const std::string kTestExpected = "a function, type, module, or block that can hold a test";

// Stage marks in list output: "+" means at least one REQ-A tag of that stage was found.
const std::string kImplOnly = "-doc +impl -unit -int";
const std::string kUnitOnly = "-doc -impl +unit -int";
const std::string kDocOnly = "+doc -impl -unit -int";

TEST(PlacementEndToEnd, CodeTagsAttachThroughFillerOnly) {
  // Blank, comment, attribute and decorator lines may sit between a tag and its item, but any code
  // line breaks the link. A Rust use line and a C++ #include both count as code. A shell tag after
  // the last command has nothing below it. A YAML mapping key counts as an item that fits unit.
  expect_cases({
      {"rust: blank, comment and attribute lines between tag and function",
       repo("src/run.rs",
            "use std::fmt;\n\n// [impl->REQ-A]\n\n// Runs it.\n#[inline]\npub fn run() {}\n"),
       {"list"}, listing(kImplOnly, {}), "", 0},
      {"rust: a code line between",
       repo("src/run.rs", "pub fn first() {}\n// [impl->REQ-A]\nuse std::fmt;\npub fn run() {}\n"),
       {"list"},
       listing(kImplOnly, {misplaced("impl", "src/run.rs:2", not_attached("impl", kImplExpected))}),
       "", 0},
      {"python: through a comment and a decorator",
       repo("tests/test_run.py",
            "import pytest\n\n# [unit->REQ-A]\n# slow one\n@pytest.mark.slow\ndef test_run():\n"
            "    pass\n"),
       {"list"}, listing(kUnitOnly, {}), "", 0},
      {"c++: inside a namespace, above a function through a block comment",
       repo("src/draw.cpp",
            "#include <cstdio>\n\nnamespace ui {\n// [unit->REQ-A]\n\n/* helper */\nvoid draw() {}\n"
            "}\n"),
       {"list"}, listing(kUnitOnly, {}), "", 0},
      {"c++: an include between tag and function",
       repo("src/draw.cpp",
            "#include <cstdio>\n// [impl->REQ-A]\n#include <vector>\nint draw() { return 0; }\n"),
       {"list"},
       listing(kImplOnly,
               {misplaced("impl", "src/draw.cpp:2", not_attached("impl", kImplExpected))}),
       "", 0},
      {"typescript: through a decorator line",
       repo("src/widget.ts",
            "import { sealed } from \"./sealed\";\n// [impl->REQ-A]\n@sealed\nclass Widget {}\n"),
       {"list"}, listing(kImplOnly, {}), "", 0},
      {"shell: a tag after the last command",
       repo("scripts/deploy.sh", "#!/bin/sh\nset -e\n# [unit->REQ-A]\n"),
       {"list"},
       listing(kUnitOnly,
               {misplaced("unit", "scripts/deploy.sh:3", not_attached("unit", kTestExpected))}),
       "", 0},
      {"shell: a banner tag followed by a function attaches to it",
       repo("scripts/deploy.sh", "#!/bin/sh\n# [impl->REQ-A]\n# Deploys.\n\ndeploy() {\n  echo hi\n}\n"),
       {"list"}, listing(kImplOnly, {}), "", 0},
      {"yaml: a comment above a mapping key",
       repo("ci.yml", "name: ci\n# [unit->REQ-A]\njobs:\n  build: 1\n"),
       {"list"}, listing(kUnitOnly, {}), "", 0},
  });
}

TEST(PlacementEndToEnd, ItemKindMustFitTheStage) {
  const std::string wrong_kind_limit =
      "unit tag attaches to `LIMIT` at line 3, which is a value declaration; unit evidence must "
      "be " + kTestExpected;
  expect_cases({
      {"rust: unit tag on a file-level constant",
       repo("src/limits.rs", "use std::fmt;\n// [unit->REQ-A]\nconst LIMIT: u32 = 3;\n"),
       {"list"},
       listing(kUnitOnly, {misplaced("unit", "src/limits.rs:2", wrong_kind_limit)}), "", 0},
      {"rust: impl tag on the same constant fits",
       repo("src/limits.rs", "use std::fmt;\n// [impl->REQ-A]\nconst LIMIT: u32 = 3;\n"),
       {"list"}, listing(kImplOnly, {}), "", 0},
      {"rust: a tag above a nested constant speaks for the function",
       repo("src/limits.rs",
            "#[test]\nfn limits() {\n    // [unit->REQ-A]\n    const LIMIT: u32 = 3;\n}\n"),
       {"list"}, listing(kUnitOnly, {}), "", 0},
      {"typescript: unit tag on a top-level constant",
       repo("src/count.ts", "export function a() {}\n// [unit->REQ-A]\nlet count = 0;\n"),
       {"list"},
       listing(kUnitOnly,
               {misplaced("unit", "src/count.ts:2",
                          "unit tag attaches to `count` at line 3, which is a value "
                          "declaration; unit evidence must be " + kTestExpected)}),
       "", 0},
      {"javascript: a name over two lines stays on the finding's line",
       repo("src/pair.js", "// [unit->REQ-A]\nconst { a,\n  b } = o;\n"),
       {"list"},
       listing(kUnitOnly,
               {misplaced("unit", "src/pair.js:1",
                          "unit tag attaches to `{ a,\\n  b }` at line 2, which is a value "
                          "declaration; unit evidence must be " + kTestExpected)}),
       "", 0},
      {"misplaced must tag fails check",
       repo("src/limits.rs", "use std::fmt;\n// [unit->REQ-A]\nconst LIMIT: u32 = 3;\n"),
       {"check"},
       listing(kUnitOnly, {misplaced("unit", "src/limits.rs:2", wrong_kind_limit)}), "", 1},
  });
}

TEST(PlacementEndToEnd, ModuleBanner) {
  // The licence comment plus the tag form the file's comment header, because the first code line
  // comes after them.
  const std::string licensed = "// Licence: MIT\n// [impl->REQ-A]\n\nuse std::fmt;\n\npub fn run() {}\n";
  const std::string banner_only =
      "impl tag sits in the file's comment header, attached to no item; a module banner is not "
      "impl evidence (allow it with [placement].module_banner = \"accept\")";
  // Rejection is the default, and an explicit "reject" behaves the same. Only "accept" clears the
  // impl finding, and a doc tag in the banner is never flagged.
  expect_cases({
      {"impl in the banner is rejected by default", repo("src/run.rs", licensed), {"list"},
       listing(kImplOnly, {misplaced("impl", "src/run.rs:2", banner_only)}), "", 0},
      {"impl in the banner with module_banner reject",
       repo("src/run.rs", licensed, "\n[placement]\nmodule_banner = \"reject\"\n"), {"list"},
       listing(kImplOnly, {misplaced("impl", "src/run.rs:2", banner_only)}), "", 0},
      {"impl in the banner with module_banner accept",
       repo("src/run.rs", licensed, "\n[placement]\nmodule_banner = \"accept\"\n"), {"list"},
       listing(kImplOnly, {}), "", 0},
      {"doc in the banner is always fine",
       repo("src/run.rs", "// Licence: MIT\n// [doc->REQ-A]\n\nuse std::fmt;\n\npub fn run() {}\n"),
       {"list"}, listing(kDocOnly, {}), "", 0},
  });
}

// This maps ".txt" to Markdown, so plain .txt files are judged as prose.
const std::string kMarkdownTxt = "\n[scan.extensions]\n\".txt\" = \"markdown\"\n";
const std::string kImplInMarkdown =
    "impl tag is in a Markdown file, which carries no code items; only doc and custom-stage "
    "evidence lives in prose";

TEST(PlacementEndToEnd, MarkdownNeedsDocStagesAndProse) {
  // Any non-doc stage in Markdown is flagged, even when prose follows it on the same line. A line
  // holding only a tag, or an HTML comment holding only a tag, is not prose. A single prose line
  // anywhere in the file clears every doc tag. CMakeLists.txt is matched by its file name before
  // the ".txt" mapping, so its impl tag attaches to function(build).
  expect_cases({
      {"int tag in prose",
       repo("docs/login.md", "# Login\n\nUsers sign in. [int->REQ-A]\n"), {"list"},
       listing("-doc -impl -unit +int",
               {misplaced("int", "docs/login.md:3",
                          "int tag is in a Markdown file, which carries no code items; only doc "
                          "and custom-stage evidence lives in prose")}),
       "", 0},
      {"doc tags alone, in an HTML comment, and blank lines",
       repo("docs/login.md", "[doc->REQ-A]\n\n<!-- [doc->REQ-A] -->\n"), {"list"},
       listing(kDocOnly,
               {misplaced("doc", "docs/login.md:1", "doc tag has no documentation content around it"),
                misplaced("doc", "docs/login.md:3",
                          "doc tag has no documentation content around it")}),
       "", 0},
      {"one prose line anywhere clears every doc tag",
       repo("docs/login.md", "[doc->REQ-A]\n\n<!-- [doc->REQ-A] -->\n\nSign in.\n"), {"list"},
       listing(kDocOnly, {}), "", 0},
      {"an extension the manifest reads as Markdown",
       repo("notes.txt", "[impl->REQ-A]\n", kMarkdownTxt), {"list"},
       listing(kImplOnly, {misplaced("impl", "notes.txt:1", kImplInMarkdown)}), "", 0},
      {"a built-in file name outranks that extension, as in the scan",
       repo("CMakeLists.txt", "# [impl->REQ-A]\nfunction(build)\nendfunction()\n", kMarkdownTxt),
       {"list"}, listing(kImplOnly, {}), "", 0},
  });
}

TEST(PlacementEndToEnd, UnjudgedFilesAndEnforceOff) {
  // The broken def line makes the parse recover from errors. Both tags still mark their stages in
  // the report, but neither is judged, and the file is counted once in the note.
  const std::string broken = "# [unit->REQ-A]\ndef test_run(:\n    pass\n# [impl->REQ-A]\n";
  expect_cases({
      {"a python file with a syntax error is counted once, its tags not judged",
       repo("tests/test_run.py", broken), {"list"}, listing("-doc +impl +unit -int", {}, kNote),
       "", 0},
      {"enforce off: no finding and no note",
       {{"quorvane.toml", kManifest + "\n[placement]\nenforce = \"off\"\n"},
        {"tests/test_run.py", broken},
        {"docs/a.md", "[int->REQ-A]\n"},
        {"src/run.rs", "pub fn first() {}\n// [impl->REQ-A]\nuse std::fmt;\n"}},
       {"list"}, listing("-doc +impl +unit +int", {}), "", 0},
  });
}

}  // namespace
}  // namespace quorvane::e2e
