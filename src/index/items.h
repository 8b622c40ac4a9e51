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

inline constexpr std::uint32_t kNoScope = UINT32_MAX;

// A qualified name is kept as its own last part plus a link to the scope that
// encloses it: written out in full for every item, the names of deeply nested
// code would take space in proportion to the square of the depth.
struct Item {
  // The whole name, or for a qualified item its last part (see item_name).
  std::string name;
  unsigned start_line = 0;
  unsigned end_line = 0;
  bool scoped = false;
  ItemCategory category = ItemCategory::Statement;
  // For a qualified item, the FileSymbols::scopes entry its name is nested in.
  std::uint32_t qualifier = kNoScope;
};

// A name on the scope stack, with the entry it was pushed on top of.
struct ScopeName {
  std::string name;
  std::uint32_t parent = kNoScope;
};

struct FileSymbols {
  std::optional<unsigned> first_code_line;
  std::vector<Item> items;
  std::vector<ScopeName> scopes;
  std::string_view separator;  // of qualified names, the language's
  std::set<unsigned> trivia_lines;
  std::set<unsigned> blank_lines;
  bool has_error = false;
};

// The item's name as written in reports: for a qualified item, the names of
// its enclosing scopes and its own, joined by the language's separator.
std::string item_name(const FileSymbols& symbols, const Item& item);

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
