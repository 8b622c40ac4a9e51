// A million levels of nesting in each grammar: the parse stack, the tree and
// the item walk survive it (the runtime once released and merged stack nodes
// by recursion, one call stack frame per level), and the parse is either
// given up for the work it counts or yields an index. Either way the parser
// goes on with the next file.
#include <gtest/gtest.h>

#include <string>

#include "index/item_parser.h"
#include "languages/grammars.h"
#include "support/language_rows.h"

namespace quorvane::testing {
namespace {

constexpr std::size_t kLevels = 1'000'000;

struct NestingCase {
  const char* name;
  GrammarLanguage language;
  std::string head;   // a tag line
  std::string open;   // opens one level
  std::string close;  // closes it; empty leaves every level open
  std::string valid_file;
};

const NestingCase kCases[] = {
    {"rust_blocks", GrammarLanguage::Rust, "// [impl->R-1]\nfn f() ", "{", "}", "fn g() {}\n"},
    {"python_parentheses", GrammarLanguage::Python, "# [impl->R-1]\nx = ", "(", ")", "x = 1\n"},
    {"cpp_braces", GrammarLanguage::Cpp, "// [impl->R-1]\nint x = ", "{", "}", "int x;\n"},
    {"javascript_objects", GrammarLanguage::JavaScript, "// [impl->R-1]\n", "{a: ", "", "x;\n"},
    {"typescript_objects", GrammarLanguage::TypeScript, "// [impl->R-1]\n", "{a: ", "", "x;\n"},
    {"tsx_objects", GrammarLanguage::Tsx, "// [impl->R-1]\n", "{a: ", "", "x;\n"},
    {"bash_command_substitutions", GrammarLanguage::Bash, "# [impl->R-1]\necho ", "$(", ")", "x\n"},
    {"powershell_script_blocks", GrammarLanguage::PowerShell, "# [impl->R-1]\n", "{", "}", "x\n"},
    {"yaml_flow_sequences", GrammarLanguage::Yaml, "# [impl->R-1]\nk: ", "[", "]", "k: v\n"},
    {"cmake_parentheses", GrammarLanguage::CMake, "# [impl->R-1]\nf(", "(", ")", "f(x)\n"},
};

class ItemParserDeepNesting : public ::testing::TestWithParam<NestingCase> {};

TEST_P(ItemParserDeepNesting, AMillionLevelsAreGivenUpOrIndexedAndTheParserGoesOn) {
  const NestingCase& c = GetParam();
  std::string text = c.head;
  text.reserve(c.head.size() + kLevels * (c.open.size() + c.close.size()) + 1);
  for (std::size_t level = 0; level < kLevels; ++level) text += c.open;
  text += 'a';
  for (std::size_t level = 0; level < kLevels && !c.close.empty(); ++level) text += c.close;

  ItemParser parser;
  (void)parser.parse(text, rules_for(c.language));

  const auto next = parser.parse(c.valid_file, rules_for(c.language));
  ASSERT_TRUE(next.has_value());
  EXPECT_FALSE(next->has_error);
}

INSTANTIATE_TEST_SUITE_P(, ItemParserDeepNesting, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemParserDeepNestingTable, EveryGrammarHasACase) {
  const auto covered = [](const Language& row) {
    if (!row.grammar) return true;
    for (const NestingCase& c : kCases)
      if (c.language == *row.grammar) return true;
    return false;
  };
  EXPECT_EQ(rows_left_out(covered), "") << "grammars with no case in kCases";
}

}  // namespace
}  // namespace quorvane::testing
