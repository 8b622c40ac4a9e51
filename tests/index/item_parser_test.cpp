// The language-independent parts of the code item index: line bookkeeping,
// labels and the walk over very deep trees.
#include <string>

#include "support/item_index.h"

namespace quorvane::testing {
namespace {

TEST(ItemParser, BlankLinesAndFirstCodeLine) {
  const struct {
    const char* label;
    std::string source;
    std::set<unsigned> blank;
    // Empty when no line qualifies, as for empty text or for text made only of blank and comment
    // lines.
    std::optional<unsigned> first_code_line;
  } cases[] = {
      {"crlf, spaces and a final line", "a\r\n\r\n  \nb", {2, 3}, 1},
      {"empty text has no lines", "", {}, std::nullopt},
      {"a final line break starts no line", "\n\nx = 1\n", {1, 2}, 3},
      {"unicode white space is blank", "\xE3\x80\x80\t\xC2\xA0\nx = 1\n", {1}, 2},
      {"only blanks and comments", "\n# one\n   \n# two\n", {1, 3}, std::nullopt},
  };
  for (const auto& c : cases) {
    // All cases share one test, so the label attached here names the failing case.
    SCOPED_TRACE(c.label);
    auto symbols = parse_symbols(c.source, GrammarLanguage::Python);
    // ASSERT rather than EXPECT, because the checks after it dereference the result.
    ASSERT_TRUE(symbols);
    EXPECT_EQ(symbols->blank_lines, c.blank);
    EXPECT_EQ(symbols->first_code_line, c.first_code_line);
  }
}

// A label longer than forty characters keeps its first forty and gains an ellipsis. "f(" plus 38
// letters plus ")" is 41 characters, so the ")" gives way. Characters are counted, not bytes:
// "f('" plus 35 two-byte letters plus "')" is 40 characters in 75 bytes and stays whole.
TEST(ItemParser, LabelsAreFirstLinesCutAtFortyCharacters) {
  // Builds n copies of piece, which may be more than one byte long.
  auto repeat = [](std::string_view piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
  };
  const std::string e = "\xC3\xA9";  // one character, two bytes
  const struct {
    const char* label;
    std::string call;  // a module-level call: its label is the item's name
    std::string expected;
  } cases[] = {
      {"short line unchanged", "go(1)", "go(1)"},
      {"only the first line", "go(1,\n   2)", "go(1,"},
      {"carriage return dropped", "go(1,\r\n 2)", "go(1,"},
      {"forty characters unchanged", "f(" + repeat("a", 37) + ")", "f(" + repeat("a", 37) + ")"},
      {"forty-one characters are cut", "f(" + repeat("a", 38) + ")", "f(" + repeat("a", 38) + "\u2026"},
      {"forty two-byte characters unchanged", "f('" + repeat(e, 35) + "')", "f('" + repeat(e, 35) + "')"},
      {"forty-one two-byte characters are cut", "f('" + repeat(e, 36) + "')",
       "f('" + repeat(e, 36) + "'\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto symbols = parse_symbols(c.call + "\n", GrammarLanguage::Python);
    ASSERT_TRUE(symbols);
    // Exactly one item is expected, so a failure here points at the parse rather than at the
    // label.
    ASSERT_EQ(symbols->items.size(), 1u);
    EXPECT_EQ(symbols->items[0].name, c.expected);
  }
}

// Multi-byte characters at the ends of a node keep their text. Only the node whose bytes are not
// valid UTF-8 gets an empty name, and its neighbours keep theirs.
TEST(ItemParser, NodeTextOverInvalidUtf8IsEmpty) {
  const struct {
    const char* label;
    std::string source;
    std::vector<std::string> names;
  } cases[] = {
      {"multi-byte characters at node ends", "\xC3\xA9 = 1\nf('\xC3\xBC')\n", {"\xC3\xA9", "f('\xC3\xBC')"}},
      {"only the node over the invalid byte loses its text", "x = 1\nf(\"\xFF\")\ng(1)\n",
       {"x", "", "g(1)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto symbols = parse_symbols(c.source, GrammarLanguage::Python);
    ASSERT_TRUE(symbols);
    // Names are gathered in item order, so both their order and any empty name are checked.
    std::vector<std::string> names;
    for (const Item& item : symbols->items) names.push_back(item.name);
    EXPECT_EQ(names, c.names);
  }
}

// Worked cut: "if " plus 34 letters plus "   b;" is 42 characters. Its first forty end in three
// spaces, which survive because trimming happened before the cut, and the ellipsis follows them.
TEST(ItemParser, LabelsIgnoreSurroundingWhiteSpace) {
  // A Bash command spans its own text only; an if statement's label is its
  // first line, trimmed at both ends, and only then cut.
  const std::string a36(36, 'a');
  const struct {
    const char* label;
    std::string first_line;
    std::string expected;
  } cases[] = {
      {"trailing spaces", "if true;   ", "if true;"},
      {"forty characters, then spaces", "if " + a36 + ";   ", "if " + a36 + ";"},
      {"forty characters, then other white space", "if " + a36 + ";\xE3\x80\x80\t\r",
       "if " + a36 + ";"},
      {"forty-one characters", "if " + a36 + "a;", "if " + a36 + "a\u2026"},
      {"the cut falls in spaces inside the line", "if " + a36.substr(2) + "   b;",
       "if " + a36.substr(2) + "   \u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each first line is completed into a whole if statement. Only items[0], the if statement
    // itself, is checked.
    auto symbols = parse_symbols(c.first_line + "\nthen echo hi; fi\n", GrammarLanguage::Bash);
    ASSERT_TRUE(symbols);
    ASSERT_FALSE(symbols->items.empty());
    EXPECT_EQ(symbols->items[0].name, c.expected);
  }
}

// Every line touched by a decorator or a comment is trivia. That includes the class bodies nested
// in decorator arguments and the line where a block comment ends before code. Only the plain "let
// v = 1;" line stays out.
TEST(ItemParser, TriviaInsideTriviaMarksEveryLine) {
  // Decorators whose arguments hold decorated classes, comments among them.
  const std::string source =
      "// head\n"            // 1
      "@d(class {\n"         // 2
      "  // inner\n"         // 3
      "  @e(class {\n"       // 4
      "    x() {}\n"         // 5
      "  }) m() {}\n"        // 6
      "}) class A {}\n"      // 7
      "let v = 1;\n"         // 8
      "@f class B {}\n"      // 9
      "/* a\n"               // 10
      "   b */ let w = 2;\n";  // 11
  auto symbols = parse_symbols(source, GrammarLanguage::TypeScript);
  ASSERT_TRUE(symbols);
  // No syntax error, so the trivia marks come from the valid nesting and not from error recovery.
  EXPECT_FALSE(symbols->has_error);
  EXPECT_EQ(symbols->trivia_lines, (std::set<unsigned>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11}));
}

// The broken definition sets has_error, yet the function before it is still indexed with its full
// span.
TEST(ItemParser, SyntaxErrorsKeepTheWellFormedItems) {
  auto symbols = parse_symbols("def ok():\n    pass\n\ndef broken(:\n", GrammarLanguage::Python);
  ASSERT_TRUE(symbols);
  EXPECT_TRUE(symbols->has_error);
  ASSERT_FALSE(symbols->items.empty());
  // describe renders an item as its name, its line span, its category and, where it applies,
  // "scoped".
  EXPECT_EQ(describe(*symbols, symbols->items[0]), "ok L1-2 function scoped");
}

// The million-term sum forms a tree about a million levels deep, which the walk must cross without
// a stack frame per level.
TEST(ItemParser, MillionTermExpressionIsIndexedWithoutRecursion) {
  std::string source = "x = a";
  // 5 bytes for "x = a", 999,999 times 4 for " + a", and 7 for the tail make 4,000,008 bytes, so
  // the string never regrows.
  source.reserve(4'000'010);
  for (int i = 1; i < 1'000'000; ++i) source += " + a";
  source += "\ny = 2\n";
  auto symbols = parse_symbols(source, GrammarLanguage::Python);
  ASSERT_TRUE(symbols);
  EXPECT_FALSE(symbols->has_error);
  // Nothing inside the expression is an item, so only the two assignments appear.
  EXPECT_EQ(describe(*symbols),
            (std::vector<std::string>{"x L1-1 value declaration", "y L2-2 value declaration"}));
}

TEST(ItemParser, DeeplyNestedScopesKeepTheirFullNames) {
  // Each item stores only its own part of the name: written out in full for
  // every item, 20,000 nested scopes would take about a gigabyte.
  constexpr int kDepth = 20'000;
  std::string source;
  for (int i = 0; i < kDepth; ++i) source += "namespace n" + std::to_string(i) + " {\n";
  source += "void f() {}\n";
  for (int i = 0; i < kDepth; ++i) source += "}\n";
  auto symbols = parse_symbols(source, GrammarLanguage::Cpp);
  ASSERT_TRUE(symbols);
  // 20,000 namespaces plus f make 20,001 items in the order they open, so items[1] is n1 and
  // back() is f.
  ASSERT_EQ(symbols->items.size(), static_cast<std::size_t>(kDepth + 1));
  std::string expected;
  for (int i = 0; i < kDepth; ++i) expected += fmt::format("n{}::", i);
  // item_name has to rebuild the whole prefix, n0:: through n19999::, before f.
  EXPECT_EQ(item_name(*symbols, symbols->items.back()), expected + "f");
  EXPECT_EQ(item_name(*symbols, symbols->items[1]), "n0::n1");
}

}  // namespace
}  // namespace quorvane::testing
