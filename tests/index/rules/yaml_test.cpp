// YAML item rules.
#include "support/item_index.h"

namespace quorvane::testing {
namespace {

TEST(YamlRules, ItemsTriviaAndFirstCodeLine) {
  const IndexCase cases[] = {
      // A block mapping ends where the tree says: past the last line break.
      {"nested keys are qualified",
       "a:\n  b:\n    c: 1\n  d: 2\n",
       {"a L1-5 type, module, or block scoped", "a.b L2-3 type, module, or block scoped",
        "a.b.c L3-3 type, module, or block scoped", "a.d L4-4 type, module, or block scoped"}},
      {"quoted keys keep their quotes",
       "\"x y\": 1\n'z': 2\n",
       {"\"x y\" L1-1 type, module, or block scoped", "'z' L2-2 type, module, or block scoped"}},
      {"keys inside sequences are qualified by the enclosing key",
       "jobs:\n  - name: build\n    run: make\n",
       {"jobs L1-4 type, module, or block scoped", "jobs.name L2-2 type, module, or block scoped",
        "jobs.run L3-3 type, module, or block scoped"}},
      {"comments are trivia",
       "# config\nkey: v # note\n",
       {"key L2-2 type, module, or block scoped"},
       {1, 2},
       std::nullopt},
  };
  for (const auto& c : cases) expect_index(GrammarLanguage::Yaml, c);
}

TEST(YamlRules, VeryLongFileDoesNotCrash) {
  // Past the 32,768 rows that the grammar's scanner once kept in 16 bits, the
  // keys are items on their own lines, as in a short file.
  std::string source;
  for (int i = 0; i < 40'000; ++i) source += fmt::format("k{}: 1\n", i);
  auto symbols = parse_symbols(source, GrammarLanguage::Yaml);
  ASSERT_TRUE(symbols);
  EXPECT_FALSE(symbols->has_error);
  ASSERT_EQ(symbols->items.size(), 40'000u);
  EXPECT_EQ(describe(*symbols, symbols->items.back()), "k39999 L40000-40000 type, module, or block scoped");
  EXPECT_TRUE(symbols->blank_lines.empty());
}

}  // namespace
}  // namespace quorvane::testing
