// The code item index of a source file, by tree-sitter grammar (and the
// project's own reader for CMake).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "index/items.h"

namespace quorvane {

std::optional<GrammarLanguage> grammar_for_path(std::string_view path);
std::optional<FileSymbols> parse_symbols(std::string_view text, GrammarLanguage language);

// Parses file after file with one tree-sitter parser and one rule index per
// language: a run over many files would otherwise build both anew for each.
class ItemParser {
 public:
  ItemParser();
  ~ItemParser();
  ItemParser(const ItemParser&) = delete;
  ItemParser& operator=(const ItemParser&) = delete;

  // The same as parse_symbols.
  std::optional<FileSymbols> parse(std::string_view text, GrammarLanguage language);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvane
