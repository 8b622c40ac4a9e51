// Every grammar of the language table loads into the runtime and indexes its
// language's sample (language_samples.h) without a syntax error; a path's
// name chooses its grammar.
#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <optional>
#include <string>

#include "support/language_rows.h"
#include "support/language_samples.h"
#include "languages/grammars.h"
#include "languages/language_table.h"

namespace quorvane {
namespace {

using testing::rows_left_out;
using testing::sample_of;

TEST(Grammars, EveryGrammarParsesItsSampleWithoutError) {
  for (const Language& row : language_table()) {
    if (!row.grammar) continue;
    SCOPED_TRACE(std::string(row.name));
    const testing::LanguageSample* sample = sample_of(row.name);
    ASSERT_NE(sample, nullptr) << "no sample of the language in tests/language_samples.h";

    // Through the project's own entry point the parse must succeed, report no syntax error and
    // yield at least one item.
    const auto symbols = parse_symbols(sample->text, *row.grammar);
    ASSERT_TRUE(symbols.has_value());
    EXPECT_FALSE(symbols->has_error);
    EXPECT_FALSE(symbols->items.empty());

    // CMake files go to the project's own reader.
    const TSLanguage* grammar = tree_sitter_language(*row.grammar);
    // A null tree-sitter language ends the iteration here. Every other grammar is also parsed
    // directly, and its root node's kind is matched against the sample's root_kind.
    if (!grammar) continue;
    TSParser* parser = ts_parser_new();
    ASSERT_TRUE(ts_parser_set_language(parser, grammar));
    TSTree* tree = ts_parser_parse_string(parser, nullptr, sample->text.data(),
                                          static_cast<uint32_t>(sample->text.size()));
    ASSERT_NE(tree, nullptr);
    TSNode root = ts_tree_root_node(tree);
    EXPECT_EQ(ts_node_type(root), sample->root_kind);
    EXPECT_FALSE(ts_node_has_error(root));
    ts_tree_delete(tree);
    ts_parser_delete(parser);
  }
}

TEST(Grammars, GrammarForPath) {
  // Extensions match in any case, but CMakeLists.txt matches only as written. Only the last
  // extension counts, as x.test.ts and a.tar.gz show, and src/.bashrc, file. and dir.rs/file give
  // no grammar.
  const struct {
    const char* path;
    std::optional<GrammarLanguage> expected;
  } cases[] = {
      {"CMakeLists.txt", GrammarLanguage::CMake},
      {"deep/dir/CMakeLists.txt", GrammarLanguage::CMake},
      {"cmakelists.txt", std::nullopt},
      {"Build.CMAKE", GrammarLanguage::CMake},
      {"src/.bashrc", std::nullopt},
      {"Makefile", std::nullopt},
      {"lib/x.test.ts", GrammarLanguage::TypeScript},
      {"a.H", GrammarLanguage::Cpp},
      {"a.tar.gz", std::nullopt},
      {"x.c++", GrammarLanguage::Cpp},
      {"ui/App.tsx", GrammarLanguage::Tsx},
      {"m.mjs", GrammarLanguage::JavaScript},
      {"run.sh", GrammarLanguage::Bash},
      {"Mod.psm1", GrammarLanguage::PowerShell},
      {"ci.YML", GrammarLanguage::Yaml},
      {"main.rs", GrammarLanguage::Rust},
      {"tool.py", GrammarLanguage::Python},
      {"notes.md", std::nullopt},
      {"dir.rs/file", std::nullopt},
      {"file.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(grammar_for_path(c.path), c.expected) << c.path;
  // A row is covered when it has no grammar or some case expects its grammar. rows_left_out names
  // the uncovered rows, so a grammar added to the table fails here until a case expects it.
  const auto covered = [&](const Language& row) {
    if (!row.grammar) return true;
    for (const auto& c : cases)
      if (c.expected == row.grammar) return true;
    return false;
  };
  EXPECT_EQ(rows_left_out(covered), "") << "grammars that no case expects";
}

}  // namespace
}  // namespace quorvane
