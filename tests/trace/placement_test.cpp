/*
 * Unit-tests the placement checks piece by piece. placement_message fills message templates.
 * attach_item picks the item a tag line attaches to, check_code_tag applies the header and
 * category rules, and the Markdown helpers detect prose lines. The PlacementCheck fixture then
 * runs check_placement on real files to cover skipped and unjudged files, finding fields and
 * finding order. Tags are built with the language their path gives under a custom extension map,
 * and the fixture's manifest uses the same map, so both agree on the language.
 */
#include "trace/placement.h"

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "manifest/manifest.h"
#include "support/item_builders.h"
#include "support/manifest_builders.h"
#include "scan/scan_result.h"

namespace quorvane {
namespace {

// The items below are unscoped: placement looks at their lines and category.
using testing::item;

// The custom extensions of the manifests below.
const ExtensionMap kCustomExtensions = {{"kt", ScanLanguage::CLike}, {"mdx", ScanLanguage::Markdown}};

// A tag as the scan records it, with the language its file's name gives.
TagHit tag(std::string stage, unsigned line, std::string path = "src/a.rs",
           std::string id = "REQ-A") {
  // A path with no known language gets a default-constructed FileLanguage. With kCustomExtensions,
  // "Main.kt" maps to CLike and "docs/page.mdx" to Markdown.
  const FileLanguage language = language_for_path(path, kCustomExtensions).value_or(FileLanguage{});
  return TagHit{std::move(stage), std::move(id), std::move(path), line, language};
}

TEST(PlacementMessage, EveryTemplateFilledExactly) {
  struct Row {
    const char* name;
    PlacementProblem problem;
    std::string stage;
    std::string expected;
  };
  // impl and unit pick the impl and test wordings. A custom stage such as "review" takes the doc
  // wording. The banner template names the stage twice, once at the start and once in "not impl
  // evidence".
  const std::vector<Row> rows = {
      {"not attached, impl", NotAttached{}, "impl",
       "impl tag is not attached to an evidence item: a function, type, or value declaration "
       "must start on this line or directly below it, separated only by blank, comment, or "
       "attribute lines"},
      {"not attached, custom stage is doc kind", NotAttached{}, "review",
       "review tag is not attached to an evidence item: a documented item or documentation "
       "context must start on this line or directly below it, separated only by blank, "
       "comment, or attribute lines"},
      {"banner names the stage twice", BannerOnly{}, "impl",
       "impl tag sits in the file's comment header, attached to no item; a module banner is "
       "not impl evidence (allow it with [placement].module_banner = \"accept\")"},
      {"wrong kind", WrongKind{"LIMIT", 12, ItemCategory::ValueDeclaration}, "unit",
       "unit tag attaches to `LIMIT` at line 12, which is a value declaration; unit evidence "
       "must be a function, type, module, or block that can hold a test"},
      {"markdown non-doc", MarkdownNonDoc{}, "int",
       "int tag is in a Markdown file, which carries no code items; only doc and custom-stage "
       "evidence lives in prose"},
      {"no doc content", NoDocContent{}, "doc", "doc tag has no documentation content around it"},
      // Stage names compare case-sensitively: "Unit" is of kind Doc.
      {"capitalised stage is doc kind", NotAttached{}, "Unit",
       "Unit tag is not attached to an evidence item: a documented item or documentation "
       "context must start on this line or directly below it, separated only by blank, "
       "comment, or attribute lines"},
  };
  for (const auto& row : rows) {
    // The kind passed in comes from stage_kind, so the expected-item wording in each row follows
    // that mapping.
    EXPECT_EQ(placement_message(row.problem, row.stage, stage_kind(row.stage)), row.expected)
        << row.name;
  }
}

TEST(PlacementAttach, ChoosesBetweenEnclosingAndFollowingItems) {
  using C = ItemCategory;
  struct Row {
    const char* name;
    std::vector<Item> items;
    std::set<unsigned> blank;
    std::set<unsigned> trivia;
    unsigned line;
    std::optional<AttachedItem> expected;
  };
  // A following item wins only if nothing but blank or trivia lines separates it from the tag. It
  // must also start before any enclosing item ends. A nested function below the tag beats the
  // enclosing body, but a nested constant does not, unless the enclosing item is itself a value
  // declaration. On equal start lines, enclosing ties go to the later (inner) item, and following
  // ties go to the first (outermost) one.
  const std::vector<Row> rows = {
      {"nothing anywhere", {}, {}, {}, 3, std::nullopt},
      {"following through blank and trivia lines",
       {item("run", 5, 9, C::Function)}, {2}, {3, 4}, 1,
       AttachedItem{"run", 5, C::Function}},
      {"code line between drops the following item",
       {item("run", 5, 9, C::Function)}, {2}, {4}, 1, std::nullopt},
      {"directly above, no lines between",
       {item("run", 5, 9, C::Function)}, {}, {}, 4, AttachedItem{"run", 5, C::Function}},
      {"on the signature line", {item("run", 5, 9, C::Function)}, {}, {}, 5,
       AttachedItem{"run", 5, C::Function}},
      {"innermost of nested enclosing items",
       {item("Outer", 1, 20, C::TypeModuleBlock), item("Outer::run", 3, 10, C::Function)},
       {}, {}, 6, AttachedItem{"Outer::run", 3, C::Function}},
      {"same start line: the later item is the innermost",
       {item("outer", 3, 10, C::TypeModuleBlock), item("inner", 3, 8, C::Function)},
       {}, {}, 5, AttachedItem{"inner", 3, C::Function}},
      {"same start line below: the first item is the outermost",
       {item("decl", 5, 9, C::ValueDeclaration), item("stmt", 5, 5, C::Statement)},
       {}, {}, 4, AttachedItem{"decl", 5, C::ValueDeclaration}},
      {"following after the enclosing item ends: enclosing wins",
       {item("f", 1, 4, C::Function), item("g", 6, 8, C::Function)},
       {5}, {}, 4, AttachedItem{"f", 1, C::Function}},
      {"nested function directly below wins over the body",
       {item("f", 1, 10, C::Function), item("f::g", 4, 6, C::Function)},
       {}, {3}, 2, AttachedItem{"f::g", 4, C::Function}},
      {"nested constant directly below stays with the body",
       {item("f", 1, 10, C::Function), item("LIMIT", 4, 4, C::ValueDeclaration)},
       {}, {3}, 2, AttachedItem{"f", 1, C::Function}},
      {"two value declarations give the following one",
       {item("a", 1, 10, C::ValueDeclaration), item("b", 3, 3, C::ValueDeclaration)},
       {}, {}, 2, AttachedItem{"b", 3, C::ValueDeclaration}},
  };
  for (const auto& row : rows) {
    FileSymbols symbols;
    symbols.items = row.items;
    symbols.blank_lines = row.blank;
    symbols.trivia_lines = row.trivia;
    // A row expecting std::nullopt means no item was chosen, rather than a default AttachedItem.
    EXPECT_EQ(attach_item(symbols, row.line), row.expected) << row.name;
  }
}

TEST(PlacementCodeTag, HeaderAndCategoryRules) {
  // Lines 1-3 comments, 4 and 6 code that is no item, 5 blank, 7 an item.
  FileSymbols header_then_code;
  header_then_code.trivia_lines = {1, 2, 3};
  header_then_code.blank_lines = {5};
  header_then_code.first_code_line = 4;
  header_then_code.items = {item("LIMIT", 7, 7, ItemCategory::ValueDeclaration)};
  // No first_code_line is set, so the whole comments-only file counts as header.
  FileSymbols comments_only;
  comments_only.trivia_lines = {1, 2};

  struct Row {
    const char* name;
    // Rows hold references to the two local FileSymbols, which outlive the rows vector.
    const FileSymbols& symbols;
    TagHit tag;
    bool accept;
    std::optional<PlacementProblem> expected;
  };
  const std::vector<Row> rows = {
      {"impl in the banner is rejected", header_then_code, tag("impl", 2), false, BannerOnly{}},
      {"impl in the banner with accept", header_then_code, tag("impl", 2), true, std::nullopt},
      {"doc in the banner", header_then_code, tag("doc", 2), false, std::nullopt},
      {"custom stage in the banner", header_then_code, tag("review", 2), false, std::nullopt},
      {"comments-only file is all header", comments_only, tag("unit", 2), true, std::nullopt},
      {"comments-only file rejects unit", comments_only, tag("unit", 2), false, BannerOnly{}},
      {"after the header, a code line before the item", header_then_code, tag("doc", 5), true,
       NotAttached{}},
      {"unit on a constant", header_then_code, tag("unit", 7), false,
       WrongKind{"LIMIT", 7, ItemCategory::ValueDeclaration}},
      {"impl on a constant fits", header_then_code, tag("impl", 7), false, std::nullopt},
      {"after the last item", header_then_code, tag("impl", 8), false, NotAttached{}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(check_code_tag(row.symbols, row.tag, row.accept), row.expected) << row.name;
  }
}

TEST(PlacementMarkdown, ProseLines) {
  struct Row {
    const char* line;
    bool non_prose;
  };
  // A line is non-prose when it is empty, or holds only whitespace (including U+3000), tags, or an
  // HTML comment containing only tags. Brackets nest, and an unclosed "[" swallows the rest of the
  // line. Words inside a comment, a stray "]" or a single non-ASCII letter after a tag make the
  // line prose.
  const std::vector<Row> rows = {
      {"", true},
      {"  \t\u3000", true},
      {"[doc->REQ-A]", true},
      {"<!-- [doc->REQ-A] [doc->REQ-B] -->", true},
      {"[outer [nested] still inside] ", true},
      {"[unclosed words after", true},
      {"<!-- words inside a comment are prose -->", false},
      {"text ] after a stray closer", false},
      {"] ", false},
      {"Login works. [doc->REQ-A]", false},
      {"[doc->REQ-A] \u00e9", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(is_non_prose_line(row.line), row.non_prose) << '"' << row.line << '"';
  }
  EXPECT_EQ(markdown_prose_lines("<!-- [doc->REQ-A] -->\r\n\r\nSome prose\r\n[x]\n"),
            std::vector<unsigned>{3});
}

TEST(PlacementMarkdown, TagProblems) {
  EXPECT_EQ(check_markdown_tag({}, tag("int", 1)), std::optional<PlacementProblem>(MarkdownNonDoc{}));
  EXPECT_EQ(check_markdown_tag({7}, tag("impl", 1)),
            std::optional<PlacementProblem>(MarkdownNonDoc{}));
  EXPECT_EQ(check_markdown_tag({}, tag("doc", 1)), std::optional<PlacementProblem>(NoDocContent{}));
  EXPECT_EQ(check_markdown_tag({7}, tag("doc", 1)), std::nullopt);
  EXPECT_EQ(check_markdown_tag({7}, tag("review", 1)), std::nullopt);
}

// check_placement over files on disk: grouping, counting and skipping.
class PlacementCheck : public ::testing::Test {
 protected:
  // Every requirement is created with Priority::Should, which is why findings below carry Should
  // severity. The same custom extensions as the tag helper keep both sides agreeing on languages.
  Manifest manifest_with(std::vector<std::string> ids) {
    Manifest manifest;
    for (auto& id : ids) {
      manifest.requirements.push_back(
          testing::requirement(std::move(id), std::nullopt, {}, Priority::Should));
    }
    manifest.extensions = kCustomExtensions;
    return manifest;
  }
  e2e::TempRepo repo_;
};

TEST_F(PlacementCheck, CountsUnjudgedFilesOnceAndSkipsWhatItCannotRead) {
  repo_.write({
      {"bad.py", "# [unit->REQ-A]\ndef f(:\n    pass\n# [unit->REQ-A]\n# [impl->REQ-A]\n"},
      {"Main.kt", "// [impl->REQ-A]\nfun main() {}\n"},
      {"spec.tla", "\\* [impl->REQ-A]\n"},
      {"docs/page.mdx", "[int->REQ-A]\n"},
  });
  // The 0xff byte makes bad.md invalid UTF-8.
  repo_.write("bad.md", std::string("[doc->REQ-A]\n\xff\n"));
  ScanResult scan;
  scan.tags = {tag("unit", 1, "bad.py"),        tag("unit", 4, "bad.py"),
               tag("impl", 5, "bad.py"),        tag("impl", 1, "Main.kt"),
               tag("impl", 1, "spec.tla"),      tag("int", 1, "docs/page.mdx"),
               tag("doc", 1, "bad.md"),         tag("impl", 1, "deleted.rs"),
               tag("impl", 1, "docs/page.mdx", "REQ-UNDECLARED")};
  // Only the int tag in docs/page.mdx yields a finding. The tag for an undeclared id, the missing
  // deleted.rs and bad.md produce none. bad.py's three tags count once toward not_judged.
  const PlacementOutcome outcome = check_placement(repo_.root(), manifest_with({"REQ-A"}), scan);
  EXPECT_EQ(outcome.not_judged, 3u);
  ASSERT_EQ(outcome.findings.size(), 1u);
  const Finding& finding = outcome.findings[0];
  EXPECT_EQ(finding.code, "misplaced_tag");
  EXPECT_EQ(finding.severity, Priority::Should);
  EXPECT_EQ(finding.requirement_id, "REQ-A");
  EXPECT_EQ(finding.stage, "int");
  EXPECT_EQ(finding.criterion, "tag-placement");
  EXPECT_EQ(finding.path, "docs/page.mdx");
  EXPECT_EQ(finding.line, 1u);
  EXPECT_EQ(finding.suggested_revision, std::nullopt);
}

TEST_F(PlacementCheck, FindingsFollowPathByteOrderThenScanOrder) {
  // Path order is by bytes, so "B.md" ('B' is 0x42) precedes "b.md" ('b' is 0x62). Within b.md,
  // the line-2 tag stays first because the scan lists it first.
  repo_.write({{"b.md", "[int->REQ-A]\n[unit->REQ-B]\n"}, {"B.md", "[int->REQ-A]\n"}});
  ScanResult scan;
  scan.tags = {tag("unit", 2, "b.md", "REQ-B"), tag("int", 1, "b.md"), tag("int", 1, "B.md")};
  const PlacementOutcome outcome =
      check_placement(repo_.root(), manifest_with({"REQ-A", "REQ-B"}), scan);
  ASSERT_EQ(outcome.findings.size(), 3u);
  EXPECT_EQ(outcome.findings[0].path, "B.md");
  EXPECT_EQ(outcome.findings[1].line, 2u);
  EXPECT_EQ(outcome.findings[2].line, 1u);
}

TEST_F(PlacementCheck, EnforceOffJudgesNothing) {
  repo_.write({{"a.md", "[int->REQ-A]\n"}, {"bad.py", "def f(:\n# [unit->REQ-A]\n"}});
  ScanResult scan;
  scan.tags = {tag("int", 1, "a.md"), tag("unit", 2, "bad.py")};
  Manifest manifest = manifest_with({"REQ-A"});
  manifest.placement.enforce = Enforce::Off;
  // With enforce off, even the Markdown int tag and the broken Python file leave findings and
  // not_judged at zero.
  const PlacementOutcome outcome = check_placement(repo_.root(), manifest, scan);
  EXPECT_TRUE(outcome.findings.empty());
  EXPECT_EQ(outcome.not_judged, 0u);
}

TEST_F(PlacementCheck, EveryTagOfAFileIsJudgedOnItsOwnLine) {
  repo_.write({{"src/p.rs",
                "// [unit->REQ-A]\n"                                       // 1
                "use std::fmt;\n"                                          // 2
                "// [unit->REQ-A]\n"                                       // 3
                "\n"                                                       // 4
                "const A: u32 = 1;\n"                                      // 5
                "const B: u32 = 2; const C: u32 = 3; // [unit->REQ-A]\n"  // 6
                "const E: [u32; 2] = [\n"                                  // 7
                "    1, // [unit->REQ-A]\n"                                // 8
                "];\n"                                                     // 9
                "fn f() {\n"                                               // 10
                "    // [unit->REQ-A]\n"                                   // 11
                "    const D: u32 = 4;\n"                                  // 12
                "    // [unit->REQ-A]\n"                                   // 13
                "    let x = 1;\n"                                         // 14
                "}\n"                                                      // 15
                "// [unit->REQ-A]\n"}});                                   // 16
  using C = ItemCategory;
  const std::vector<std::pair<unsigned, PlacementProblem>> expected = {
      {1, BannerOnly{}},
      {3, WrongKind{"A", 5, C::ValueDeclaration}},  // through a blank line
      {6, WrongKind{"C", 6, C::ValueDeclaration}},  // two items on one line: the later one
      {8, WrongKind{"E", 7, C::ValueDeclaration}},  // an item spanning the tag's line
      {16, NotAttached{}},
  };
  ScanResult scan;
  // Lines 11 and 13 attach to f: above a nested constant, and above a code line.
  for (unsigned line : {1u, 3u, 6u, 8u, 11u, 13u, 16u}) scan.tags.push_back(tag("unit", line, "src/p.rs"));
  const PlacementOutcome outcome = check_placement(repo_.root(), manifest_with({"REQ-A"}), scan);
  std::vector<std::pair<unsigned, std::string>> found;
  for (const auto& finding : outcome.findings) found.emplace_back(*finding.line, finding.message);
  std::vector<std::pair<unsigned, std::string>> wanted;
  for (const auto& [line, problem] : expected) {
    // Expected messages come from placement_message with StageKind::Test, so only the line and the
    // chosen problem are checked independently.
    wanted.emplace_back(line, placement_message(problem, "unit", StageKind::Test));
  }
  EXPECT_EQ(found, wanted);
}

}  // namespace
}  // namespace quorvane
