// The name finders and conditions that the rule tables of several languages
// share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "index/item_walk.h"

// The tables leave unused columns to their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quorvane::rules {

using Category = ItemCategory;
using Action = RuleAction;

// The text of the node's child under a field name.
std::optional<std::string> by_field(const ItemWalk& walk, std::string_view field);
// The node's first line (see node_label).
std::optional<std::string> label(const ItemWalk& walk, std::string_view);

// Is the node `level` levels above the current one at the file's top level,
// looking through statement and declaration wrappers?
bool is_top_level_at(const ItemWalk& walk, std::size_t level);
bool is_top_level(const ItemWalk& walk, std::string_view);
bool has_field(const ItemWalk& walk, std::string_view field);

inline constexpr RuleName kName{by_field, "name"};
inline constexpr RuleName kLabel{label};
inline constexpr RuleCheck kTopLevel{is_top_level};

constexpr ItemRule trivia(std::string_view kind) { return {.kind = kind, .action = Action::Trivia}; }

// A table's rows are told apart by one bit each of a 32-bit mask, the top bit
// being taken.
template <std::size_t N>
constexpr bool fits_rule_mask(const ItemRule (&)[N]) {
  return N < 32;
}

}  // namespace quorvane::rules
