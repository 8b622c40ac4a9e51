// The schema of the item rules: what one language's table of rules holds,
// row by row. The walk (item_walk.h) applies the rows; each language's table
// is a file under rules/.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "index/items.h"

struct TSLanguage;

namespace quorvane {

class ItemWalk;

// What a rule does once its condition holds and its name is found.
enum class RuleAction : std::uint8_t {
  Item,        // push_item with the name
  ScopedItem,  // push_scoped_item with the name
  ImplBlock,   // an item "impl <name>", not qualified, that pushes <name> as scope
  Trivia,      // marks the node's lines as trivia; no item
};

struct RuleCheck {
  bool (*test)(const ItemWalk& walk, std::string_view arg) = nullptr;  // none: always holds
  std::string_view arg;
};

struct RuleName {
  std::optional<std::string> (*find)(const ItemWalk& walk, std::string_view arg) = nullptr;
  std::string_view arg;
};

// One row of a language's table. Rows of the same kind are tried in order;
// the first whose condition holds and whose name is found applies.
struct ItemRule {
  std::string_view kind;
  RuleAction action = RuleAction::Item;
  RuleName name;
  ItemCategory category = ItemCategory::Statement;
  RuleCheck when;
  // Parent kinds whose line span stands for the node's (decorators, templates,
  // declaration keywords in front of the node).
  std::string_view lines_from_parent[2] = {};
};

// What the index needs of one language: its parser and its table of rules.
// Each language's lives in a file of its own under rules/.
struct LanguageRules {
  // The tree-sitter grammar's entry point; none for CMake alone, which the
  // project's own reader parses.
  const TSLanguage* (*tree_sitter)() = nullptr;
  std::string_view separator;  // of qualified names
  std::span<const ItemRule> rules;
};

}  // namespace quorvane
