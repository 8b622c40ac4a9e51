// The language table: one row per language quorvane reads. Adding a language
// is adding its row (languages.cpp), its item rules (index/rules/) and its
// pinned grammar (package.json, cmake/third_party.cmake); every lookup and
// count derives from the rows, and compile-time checks beside them refuse a
// row that is incomplete or clashes with another.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "languages/languages.h"

namespace quorvane {

struct LanguageRules;

struct Language {
  std::string_view name;
  // Lower-case, without dots, separated by single spaces.
  std::string_view extensions;
  // A file of exactly this name is of the language too ("CMakeLists.txt").
  std::string_view file_name = {};
  ScanLanguage scan;
  CommentFamily comments;
  // None for Markdown and TLA+, whose files have no items.
  std::optional<GrammarLanguage> grammar;
  const LanguageRules* rules;  // set exactly when grammar is
};

// Rows with a grammar come first, in GrammarLanguage order.
std::span<const Language> language_table();

// Calls `visit(extension)` for each of the row's extensions, in order.
template <class Visit>
constexpr void for_each_extension(const Language& language, Visit&& visit) {
  std::string_view rest = language.extensions;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    visit(rest.substr(0, space));
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
}

}  // namespace quorvane
