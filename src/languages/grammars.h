// The item index's side of the language table: which grammar a path takes,
// and the parser and rules behind each GrammarLanguage.
#pragma once

#include <optional>
#include <string_view>

#include "index/items.h"
#include "languages/languages.h"

struct TSLanguage;

namespace quorvane {

struct LanguageRules;

// Chosen by the built-in table alone: custom extensions have no grammar.
std::optional<GrammarLanguage> grammar_for_path(std::string_view path);
const LanguageRules& rules_for(GrammarLanguage language);
// None for CMake, which the project's own reader parses.
const TSLanguage* tree_sitter_language(GrammarLanguage language);
// Parses with a fresh ItemParser; none as ItemParser::parse gives none.
std::optional<FileSymbols> parse_symbols(std::string_view text, GrammarLanguage language);

}  // namespace quorvane
