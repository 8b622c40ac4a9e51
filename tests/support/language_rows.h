// For the tests that keep a list of languages of their own (a table of
// cases, a generator's kinds of file, fuzz seeds): which rows of the
// language table such a list leaves out, so that a new language fails the
// test until the list has it too.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "languages/language_table.h"
#include "languages/languages.h"

namespace quorvane::testing {

// The names of the rows for which `covered` is false, in table order and
// joined by ", "; empty when it holds for every row.
inline std::string rows_left_out(const std::function<bool(const Language&)>& covered) {
  std::string names;
  for (const Language& row : language_table()) {
    if (covered(row)) continue;
    if (!names.empty()) names += ", ";
    names += row.name;
  }
  return names;
}

// The row a file's name gives, without custom extensions; null for a file
// quorvane does not read. No two rows share both their ScanLanguage and
// their grammar.
inline const Language* row_of_path(std::string_view path) {
  const auto language = language_for_path(path, {});
  if (!language) return nullptr;
  for (const Language& row : language_table()) {
    if (row.scan == language->scan && row.grammar == language->grammar) return &row;
  }
  return nullptr;
}

}  // namespace quorvane::testing
