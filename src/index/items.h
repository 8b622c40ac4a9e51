// The code items of one source file: their names, lines and categories, and
// the file's blank and trivia lines.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class ItemCategory : std::uint8_t {
  Function,
  TypeModuleBlock,
  ValueDeclaration,
  Statement,
};

// The category as messages word it: "function", "type, module, or block", ...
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

// The item index of one source file: its items, their scopes, and the lines
// that hold no code.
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
std::string item_name(const FileSymbols& file_items, const Item& item);

}  // namespace quorvane
