// A long run of tokens that never parse makes tree-sitter's error recovery
// work with the square of its length; the runtime is patched to give such a
// parse up. The parse then yields no items, and the parser goes on to the
// next file as if nothing had happened.
#include <gtest/gtest.h>

#include <string>

#include "index/item_parser.h"
#include "languages/grammars.h"

namespace quorvane::testing {
namespace {

std::string repeated(std::string_view unit, std::size_t times) {
  std::string text;
  text.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

struct RecoveryCase {
  const char* name;
  GrammarLanguage language;
  std::string head;       // a well-formed function, tagged as users would
  std::string bad_unit;   // what follows it over and over
  std::string valid_file; // parsed next with the same parser
  std::string function;   // the function item of valid_file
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
};

class ErrorRecovery : public ::testing::TestWithParam<RecoveryCase> {};

bool has_function(const FileSymbols& symbols, std::string_view name) {
  for (const Item& item : symbols.items)
    if (item.category == ItemCategory::Function && item.name == name) return true;
  return false;
}

TEST_P(ErrorRecovery, AFewBadTokensStillGiveATreeWithItsErrors) {
  const RecoveryCase& c = GetParam();
  ItemParser parser;
  const auto symbols = parser.parse(c.head + repeated(c.bad_unit, 50), rules_for(c.language));
  ASSERT_TRUE(symbols.has_value());
  EXPECT_TRUE(symbols->has_error);
}

TEST_P(ErrorRecovery, ALongRunOfBadTokensIsGivenUpAndTheParserGoesOn) {
  const RecoveryCase& c = GetParam();
  ItemParser parser;
  EXPECT_FALSE(parser.parse(c.head + repeated(c.bad_unit, 40'000), rules_for(c.language)).has_value());

  const auto next = parser.parse(c.valid_file, rules_for(c.language));
  ASSERT_TRUE(next.has_value());
  EXPECT_FALSE(next->has_error);
  EXPECT_TRUE(has_function(*next, c.function));
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorRecovery, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::testing
