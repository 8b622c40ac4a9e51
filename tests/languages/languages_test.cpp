/*
 * Tests the mapping from names to languages: builtin extensions and family names to ScanLanguage,
 * and paths, with or without a map of custom extensions, to a FileLanguage that pairs a scan
 * language with an optional grammar. Each row of language_table must be reached through
 * builtin_language, language_for_path and grammar_for_path by each of its extensions in upper case
 * and by its exact file name. The last test checks that a row has rules exactly when it has a
 * grammar, that they are the rules rules_for returns, and that every grammar but CMake loads into
 * a tree-sitter parser.
 */
#include "languages/languages.h"

#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <optional>
#include <string>
#include <vector>

#include "index/rule_schema.h"
#include "languages/grammars.h"
#include "languages/language_table.h"
#include "platform/ascii.h"

namespace quorvane {
namespace {

TEST(Languages, BuiltinExtensionsTakeLowerCaseWithoutDot) {
  // Lookups are exact: upper case and a leading dot find nothing. txt and kt are not builtin,
  // though a custom map may add them, as the tests below do.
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
  // Only the exact lower-case names with an underscore are families; rust and yaml give nothing
  // even though Rust and Yaml are scan languages.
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
      // This upper-cases ASCII letters only. The directory dir.x holds a dot so that only the file
      // name's extension can decide.
      for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      const std::string path = "dir.x/file." + upper;
      EXPECT_EQ(builtin_language(extension), row.scan) << extension;
      EXPECT_EQ(language_for_path(path, {}), (FileLanguage{row.scan, row.grammar})) << path;
      EXPECT_EQ(grammar_for_path(path), row.grammar) << path;
    });
    if (!row.file_name.empty()) {
      const std::string path = "a/" + std::string(row.file_name);
      EXPECT_EQ(language_for_path(path, {}), (FileLanguage{row.scan, row.grammar}));
      EXPECT_EQ(grammar_for_path(path), row.grammar);
      // The original path must find the row while the lowered one finds nothing, so each row's
      // file name must hold an upper-case ASCII letter.
      EXPECT_EQ(language_for_path(ascii_lower(path), {}), std::nullopt) << "exact name only";
    }
  }
}

struct LanguageCase {
  const char* path;
  std::optional<FileLanguage> expected;
};

// A custom extension reads comments as its family does and has no grammar.
TEST(LanguagesForPath, NameAndExtensionRules) {
  using S = ScanLanguage;
  using G = GrammarLanguage;
  // The case cmakelists.txt below shows the fallback: it is not the exact CMake name, so the
  // custom txt entry reads it as Markdown, with no grammar.
  const ExtensionMap custom{{"txt", S::Markdown}, {"proto", S::CLike}};
  const LanguageCase cases[] = {
      {"a/b/CMakeLists.txt", FileLanguage{S::CMake, G::CMake}},
      {"CMakeLists.txt", FileLanguage{S::CMake, G::CMake}},
      {"cmakelists.txt", FileLanguage{S::Markdown, std::nullopt}},  // only the exact name is CMake
      {"src/lib.RS", FileLanguage{S::Rust, G::Rust}},
      {"x.c++", FileLanguage{S::CLike, G::Cpp}},
      {"x.H++", FileLanguage{S::CLike, G::Cpp}},
      {"x.tar.py", FileLanguage{S::Python, G::Python}},
      {"docs/a.Markdown", FileLanguage{S::Markdown, std::nullopt}},
      {"api.PROTO", FileLanguage{S::CLike, std::nullopt}},
      {".gitignore", std::nullopt},
      {".hidden.md", FileLanguage{S::Markdown, std::nullopt}},
      {"Makefile", std::nullopt},
      {"name.", std::nullopt},
      {"x.unknown", std::nullopt},
      {"dir.md/file", std::nullopt},
      {"x.\xff", std::nullopt},
      {"..", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(language_for_path(c.path, custom), c.expected) << c.path;
  }
}

// Markdown is what placement holds to prose: .md and .markdown in any case,
// or a custom extension of the markdown family.
TEST(LanguagesForPath, MarkdownByExtensionOrCustomFamily) {
  const ExtensionMap custom{{"mdx", ScanLanguage::Markdown}, {"kt", ScanLanguage::CLike}};
  struct Row {
    const char* path;
    bool markdown;
  };
  // notes/.md, md and README.md.txt are not Markdown: a file named .md alone does not count, and
  // in README.md.txt the last extension is txt, which this map lacks.
  const std::vector<Row> rows = {
      {"README.md", true},      {"docs/Guide.MARKDOWN", true}, {"docs/page.MDX", true},
      {"src/main.kt", false},   {"notes/.md", false},          {"md", false},
      {"dir.md/file", false},   {"a.b.md", true},              {"README.md.txt", false},
  };
  for (const auto& row : rows) {
    const auto language = language_for_path(row.path, custom);
    EXPECT_EQ(language && language->scan == ScanLanguage::Markdown, row.markdown) << row.path;
  }
}

// A row with a grammar indexes files: its parser loads and its rules name
// some node kind. Only CMake goes to the project's own reader.
TEST(Languages, EveryGrammarRowParses) {
  for (const Language& row : language_table()) {
    SCOPED_TRACE(std::string(row.name));
    // Rules and grammar come together, so a row has one exactly when it has the other.
    ASSERT_EQ(row.rules != nullptr, row.grammar.has_value()) << "rules go with a grammar";
    if (!row.grammar) continue;
    const LanguageRules& rules = rules_for(*row.grammar);
    // This compares addresses: rules_for must return the very object the row points to.
    EXPECT_EQ(&rules, row.rules);
    EXPECT_FALSE(rules.rules.empty());
    EXPECT_FALSE(rules.separator.empty());
    // Only CMake has no tree-sitter language, and each other grammar must load into a parser.
    EXPECT_EQ(tree_sitter_language(*row.grammar) == nullptr, *row.grammar == GrammarLanguage::CMake);
    if (const TSLanguage* grammar = tree_sitter_language(*row.grammar)) {
      TSParser* parser = ts_parser_new();
      EXPECT_TRUE(ts_parser_set_language(parser, grammar));
      ts_parser_delete(parser);
    }
    // Even a file of one line feed parses for every grammar, CMake's own reader included, and the
    // result carries the rules' separator.
    const auto symbols = parse_symbols("\n", *row.grammar);
    ASSERT_TRUE(symbols.has_value());
    EXPECT_EQ(symbols->separator, rules.separator);
  }
}

}  // namespace
}  // namespace quorvane
