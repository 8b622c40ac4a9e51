// The code item index: which code items a source file holds, by tree-sitter grammar.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class GrammarLanguage : std::uint8_t {
  Rust,
  Python,
  Cpp,
  JavaScript,
  TypeScript,
  Tsx,
  Bash,
  PowerShell,
  Yaml,
  CMake,
};

enum class ItemCategory : std::uint8_t {
  Function,
  TypeModuleBlock,
  ValueDeclaration,
  Statement,
};

std::string_view category_name(ItemCategory category);

struct Item {
  std::string name;
  unsigned start_line = 0;
  unsigned end_line = 0;
  bool scoped = false;
  ItemCategory category = ItemCategory::Statement;
};

struct FileSymbols {
  std::optional<unsigned> first_code_line;
  std::vector<Item> items;
  std::set<unsigned> trivia_lines;
  std::set<unsigned> blank_lines;
  bool has_error = false;
};

std::optional<GrammarLanguage> grammar_for_path(std::string_view path);
std::optional<FileSymbols> parse_symbols(std::string_view text, GrammarLanguage language);

// Parses file after file with one tree-sitter parser and one rule index per
// language: a run over many files would otherwise build both anew for each.
class SymbolParser {
 public:
  SymbolParser();
  ~SymbolParser();
  SymbolParser(const SymbolParser&) = delete;
  SymbolParser& operator=(const SymbolParser&) = delete;

  // The same as parse_symbols.
  std::optional<FileSymbols> parse(std::string_view text, GrammarLanguage language);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorvane
