// What the item fuzz targets share: the grammar an input's first byte picks,
// and the checks every item index must pass.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "index/items.h"
#include "languages/language_table.h"
#include "languages/languages.h"

namespace quorvane::fuzzing {

// The grammars of the language table's rows, in table order: an input's first
// byte picks the one at its value modulo their number, so that the seeds of a
// grammar keep their first byte until a row is added.
inline const std::vector<GrammarLanguage>& grammar_languages() {
  static const std::vector<GrammarLanguage> grammars = [] {
    std::vector<GrammarLanguage> found;
    for (const Language& language : language_table()) {
      if (language.grammar) found.push_back(*language.grammar);
    }
    return found;
  }();
  return grammars;
}

inline GrammarLanguage grammar_of_first_byte(std::uint8_t byte) {
  return grammar_languages()[byte % grammar_languages().size()];
}

// The smallest first byte that picks `grammar`.
inline std::uint8_t first_byte_of(GrammarLanguage grammar) {
  std::uint8_t byte = 0;
  while (grammar_languages()[byte] != grammar) ++byte;
  return byte;
}

// Items have sane line ranges, scopes that exist, and names that can be
// written out.
inline void check_items(const FileSymbols& file_items) {
  for (const Item& item : file_items.items) {
    if (item.start_line == 0 || item.end_line < item.start_line) std::abort();
    if (item.qualifier != kNoScope && item.qualifier >= file_items.scopes.size()) std::abort();
    (void)item_name(file_items, item);
  }
}

}  // namespace quorvane::fuzzing
