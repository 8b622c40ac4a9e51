/*
 * Maps paths and GrammarLanguage values to rows of the language table. A grammar value indexes its
 * row directly, and that row's rules supply the tree-sitter entry point and the table a fresh
 * ItemParser parses with.
 */
#include "languages/grammars.h"

#include "index/item_parser.h"
#include "index/rule_schema.h"
#include "languages/language_table.h"

namespace quorvane {

std::optional<GrammarLanguage> grammar_for_path(std::string_view path) {
  // The extension map is empty, so only built-in rows can match.
  const auto language = language_for_path(path, {});
  return language ? language->grammar : std::nullopt;
}

// The table keeps the rows with a grammar first, in GrammarLanguage order.
const LanguageRules& rules_for(GrammarLanguage language) {
  return *language_table()[static_cast<std::size_t>(language)].rules;
}

const TSLanguage* tree_sitter_language(GrammarLanguage language) {
  const auto entry = rules_for(language).tree_sitter;
  return entry ? entry() : nullptr;
}

std::optional<FileSymbols> parse_symbols(std::string_view text, GrammarLanguage language) {
  return ItemParser().parse(text, rules_for(language));
}

}  // namespace quorvane
