// The code item index of a source file, by tree-sitter grammar (and the
// project's own reader for CMake).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "index/items.h"

namespace quorvane {

struct LanguageRules;

// Parses file after file with one tree-sitter parser and one rule index per
// language: a run over many files would otherwise build both anew for each.
class ItemParser {
 public:
  ItemParser();
  ~ItemParser();
  ItemParser(const ItemParser&) = delete;
  ItemParser& operator=(const ItemParser&) = delete;

  // None when the grammar cannot be loaded or the parser gives no tree; a
  // tree with syntax errors gives an index with has_error set.
  std::optional<FileSymbols> parse(std::string_view text, const LanguageRules& language);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvane
