// Shared helpers of the symbol index tests: items written as one line each,
// so that a table row reads like the index it expects.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "languages/grammars.h"

namespace quorvane::testing {

// "name L<start>-<end> <category>", with " scoped" appended for scoped items.
inline std::string describe(const FileSymbols& symbols, const Item& item) {
  return fmt::format("{} L{}-{} {}{}", item_name(symbols, item), item.start_line, item.end_line,
                     category_name(item.category), item.scoped ? " scoped" : "");
}

inline std::vector<std::string> describe(const FileSymbols& symbols) {
  std::vector<std::string> out;
  for (const Item& item : symbols.items) out.push_back(describe(symbols, item));
  return out;
}

struct IndexCase {
  const char* label;
  std::string source;
  std::vector<std::string> items;
  std::set<unsigned> trivia = {};
  std::optional<unsigned> first_code_line = 1;
  bool has_error = false;
};

inline void expect_index(GrammarLanguage language, const IndexCase& c) {
  SCOPED_TRACE(c.label);
  auto symbols = parse_symbols(c.source, language);
  ASSERT_TRUE(symbols.has_value());
  EXPECT_EQ(describe(*symbols), c.items);
  EXPECT_EQ(symbols->trivia_lines, c.trivia);
  EXPECT_EQ(symbols->first_code_line, c.first_code_line);
  EXPECT_EQ(symbols->has_error, c.has_error);
}

}  // namespace quorvane::testing
