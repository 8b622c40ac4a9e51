/*
 * Checks builtin extension and family name lookup. It also checks that every row of language_table
 * is reached by its extensions in any case and by its exact file name, with language_for_path
 * giving the row's scan language. Last, it checks that every row with a grammar has matching rules
 * and parses. Lookups of extensions and family names neither fold case nor strip a dot.
 */
#include "languages/languages.h"

#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <optional>
#include <string>

#include "index/item_walk.h"
#include "languages/grammars.h"
#include "languages/language_table.h"
#include "platform/ascii.h"
#include "scan/scan_comments.h"

namespace quorvane {
namespace {

TEST(Languages, BuiltinExtensionsTakeLowerCaseWithoutDot) {
  // Lookups take the extension as written after the dot, so RS and .rs find nothing.
  const std::pair<const char*, std::optional<ScanLanguage>> cases[] = {
      {"rs", ScanLanguage::Rust},       {"c++", ScanLanguage::CLike},     {"h++", ScanLanguage::CLike},
      {"cts", ScanLanguage::JsTs},      {"markdown", ScanLanguage::Markdown},
      {"cmake", ScanLanguage::CMake},   {"yaml", ScanLanguage::Yaml},     {"psd1", ScanLanguage::Hash},
      {"tla", ScanLanguage::Tla},       {"py", ScanLanguage::Python},
      {"RS", std::nullopt},             {".rs", std::nullopt},            {"", std::nullopt},
      {"txt", std::nullopt},            {"kt", std::nullopt},
  };
  for (const auto& [extension, language] : cases) {
    EXPECT_EQ(builtin_language(extension), language) << extension;
    EXPECT_EQ(is_builtin_extension(extension), language.has_value()) << extension;
  }
}

TEST(Languages, FamilyNamesAreExact) {
  // c-like and C_like fail, and rust and yaml are not family names even though both are scan
  // languages.
  const std::pair<const char*, std::optional<ScanLanguage>> cases[] = {
      {"c_like", ScanLanguage::CLike},  {"hash", ScanLanguage::Hash},   {"python", ScanLanguage::Python},
      {"markdown", ScanLanguage::Markdown}, {"tla", ScanLanguage::Tla},
      {"C_like", std::nullopt},         {"c-like", std::nullopt},       {"rust", std::nullopt},
      {"yaml", std::nullopt},           {"", std::nullopt},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(family_from_name(name), language) << name;
}

// Every way of reaching a row finds that row: the scanner and the grammar
// choice by each of its extensions in any case and by its file name.
TEST(Languages, EveryRowIsFoundByItsNames) {
  for (const Language& row : language_table()) {
    SCOPED_TRACE(std::string(row.name));
    for_each_extension(row, [&](std::string_view extension) {
      std::string upper(extension);
      for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      // The dot in dir.x ensures that only the file name's extension counts.
      const std::string path = "dir.x/file." + upper;
      EXPECT_EQ(builtin_language(extension), row.scan) << extension;
      // Here language_for_path is compared with the scan language alone.
      EXPECT_EQ(language_for_path(path, {}), row.scan) << path;
      EXPECT_EQ(grammar_for_path(path), row.grammar) << path;
    });
    if (!row.file_name.empty()) {
      const std::string path = "a/" + std::string(row.file_name);
      EXPECT_EQ(language_for_path(path, {}), row.scan);
      EXPECT_EQ(grammar_for_path(path), row.grammar);
      // The row is found and the lowered path is not, so a file name must hold an upper-case ASCII
      // letter.
      EXPECT_EQ(language_for_path(ascii_lower(path), {}), std::nullopt) << "exact name only";
    }
  }
}

// A row with a grammar indexes files: its parser loads and its rules name
// some node kind. Only CMake goes to the project's own reader.
TEST(Languages, EveryGrammarRowParses) {
  for (const Language& row : language_table()) {
    SCOPED_TRACE(std::string(row.name));
    // ASSERT stops the test at the first row whose rules and grammar disagree.
    ASSERT_EQ(row.rules != nullptr, row.grammar.has_value()) << "rules go with a grammar";
    if (!row.grammar) continue;
    const LanguageRules& rules = rules_for(*row.grammar);
    EXPECT_EQ(&rules, row.rules);
    EXPECT_FALSE(rules.rules.empty());
    EXPECT_FALSE(rules.separator.empty());
    // CMake alone has no tree-sitter language.
    EXPECT_EQ(tree_sitter_language(*row.grammar) == nullptr, *row.grammar == GrammarLanguage::CMake);
    if (const TSLanguage* grammar = tree_sitter_language(*row.grammar)) {
      TSParser* parser = ts_parser_new();
      EXPECT_TRUE(ts_parser_set_language(parser, grammar));
      ts_parser_delete(parser);
    }
    // A lone line feed parses for every grammar, and the separator matches the rules.
    const auto symbols = parse_symbols("\n", *row.grammar);
    ASSERT_TRUE(symbols.has_value());
    EXPECT_EQ(symbols->separator, rules.separator);
  }
}

}  // namespace
}  // namespace quorvane
