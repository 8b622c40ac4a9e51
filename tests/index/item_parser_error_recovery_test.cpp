// Input that tree-sitter would parse in time with the square of its length
// is given up: a long run of tokens that never parse (error recovery), an
// unclosed comment or expansion on every line (the lexer reads on to the end
// of the file from each one). The runtime is patched to count each parse's
// work and to fail a parse that counts more than an allowance per byte of
// the file. The parse then yields no items, and the parser goes on to the
// next file as if nothing had happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "index/item_parser.h"
#include "languages/grammars.h"
#include "support/language_rows.h"
#include "support/text_builders.h"

namespace quorvane::testing {
namespace {

struct RecoveryCase {
  const char* name;
  GrammarLanguage language;
  std::string head;       // a well-formed function, tagged as users would
  std::string bad_unit;   // what follows it over and over
  std::string valid_file; // parsed next with the same parser
  std::string item;       // the item of valid_file
  std::size_t long_run = 40'000;  // times bad_unit follows head in a long run
  ItemCategory category = ItemCategory::Function;  // of the item
};

const RecoveryCase kCases[] = {
    {"javascript_quotes", GrammarLanguage::JavaScript, "// [impl->R-1]\nfunction f() {}\n", "\"",
     "function g() {}\n", "g"},
    {"python_unclosed_string", GrammarLanguage::Python, "# [impl->R-1]\ndef f(): pass\n\"", "a ",
     "def g():\n    pass\n", "g"},
    {"rust_unclosed_string", GrammarLanguage::Rust, "// [impl->R-1]\nfn f() {}\n\"", "a ",
     "fn g() {}\n", "g"},
    {"cpp_at_signs", GrammarLanguage::Cpp, "// [impl->R-1]\nvoid f() {}\n", "@0 ",
     "void g() {}\n", "g"},
    // The lexer reads on to the end of the file from each unclosed "/*" or
    // "${" before it settles for a shorter token.
    {"cpp_unclosed_comments", GrammarLanguage::Cpp, "// [impl->R-1]\nvoid f() {}\n", "a/* n\n",
     "void g() {}\n", "g", 10'000},
    {"javascript_unclosed_comments", GrammarLanguage::JavaScript,
     "// [impl->R-1]\nfunction f() {}\n", "a/* n\n", "function g() {}\n", "g", 10'000},
    {"typescript_unclosed_comments", GrammarLanguage::TypeScript,
     "// [impl->R-1]\nfunction f() {}\n", "a/* n\n", "function g() {}\n", "g", 10'000},
    {"tsx_unclosed_comments", GrammarLanguage::Tsx, "// [impl->R-1]\nfunction f() {}\n",
     "a/* n\n", "function g() {}\n", "g", 10'000},
    {"powershell_unclosed_braced_variables", GrammarLanguage::PowerShell,
     "# [impl->R-1]\nfunction f { }\n", "${ n\n", "function g { }\n", "g", 10'000},
    // A quote opened on every line: the parse's work per byte grows with the
    // number of lines (about 130 steps at 100 lines, 450 at 800).
    {"yaml_unclosed_quotes", GrammarLanguage::Yaml, "# [impl->R-1]\nk: v\n", "'a\n",
     "g:\n  h: 1\n", "g", 10'000, ItemCategory::TypeModuleBlock},
};

// Grammars without a case: no input has been found that Bash's parse takes
// with the square of its length (bench/hostile.py's files included), and
// CMake files go to the project's own reader, not to the runtime whose work
// is counted.
const GrammarLanguage kWithoutCase[] = {GrammarLanguage::Bash, GrammarLanguage::CMake};

class ItemParserErrorRecovery : public ::testing::TestWithParam<RecoveryCase> {};

bool has_item(const FileSymbols& symbols, std::string_view name, ItemCategory category) {
  for (const Item& item : symbols.items)
    if (item.category == category && item.name == name) return true;
  return false;
}

TEST_P(ItemParserErrorRecovery, AFewBadTokensStillGiveATreeWithItsErrors) {
  const RecoveryCase& c = GetParam();
  ItemParser parser;
  const auto symbols = parser.parse(c.head + repeated(c.bad_unit, 50), rules_for(c.language));
  ASSERT_TRUE(symbols.has_value());
  EXPECT_TRUE(symbols->has_error);
}

TEST_P(ItemParserErrorRecovery, ALongRunOfBadTokensIsGivenUpAndTheParserGoesOn) {
  const RecoveryCase& c = GetParam();
  ItemParser parser;
  EXPECT_FALSE(parser.parse(c.head + repeated(c.bad_unit, c.long_run), rules_for(c.language)).has_value());

  const auto next = parser.parse(c.valid_file, rules_for(c.language));
  ASSERT_TRUE(next.has_value());
  EXPECT_FALSE(next->has_error);
  EXPECT_TRUE(has_item(*next, c.item, c.category));
}

INSTANTIATE_TEST_SUITE_P(, ItemParserErrorRecovery, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemParserErrorRecoveryTable, EveryGrammarHasACaseOrIsListedWithout) {
  const auto covered = [](const Language& row) {
    if (!row.grammar) return true;
    for (const RecoveryCase& c : kCases)
      if (c.language == *row.grammar) return true;
    return std::ranges::find(kWithoutCase, *row.grammar) != std::end(kWithoutCase);
  };
  EXPECT_EQ(rows_left_out(covered), "") << "grammars with no case in kCases nor in kWithoutCase";
}

}  // namespace
}  // namespace quorvane::testing
