// Every grammar of the language table loads into the runtime and indexes its
// language's sample (language_samples.h) without a syntax error.
#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <string>

#include "language_samples.h"
#include "languages/grammars.h"
#include "languages/language_table.h"

namespace quorvane {
namespace {

using testing::sample_of;

TEST(SymbolsGrammar, EveryGrammarParsesItsSampleWithoutError) {
  for (const Language& row : language_table()) {
    if (!row.grammar) continue;
    SCOPED_TRACE(std::string(row.name));
    const testing::LanguageSample* sample = sample_of(row.name);
    ASSERT_NE(sample, nullptr) << "no sample of the language in tests/language_samples.h";

    const auto symbols = parse_symbols(sample->text, *row.grammar);
    ASSERT_TRUE(symbols.has_value());
    EXPECT_FALSE(symbols->has_error);
    EXPECT_FALSE(symbols->items.empty());

    // CMake files go to the project's own reader.
    const TSLanguage* grammar = tree_sitter_language(*row.grammar);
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

}  // namespace
}  // namespace quorvane
