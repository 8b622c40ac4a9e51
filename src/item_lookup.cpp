/*
 * Finds the item a line belongs to by linear scans of a file's item list. Both candidate searches
 * skip items that are not scoped when ScopedOnly is asked for. only_filler_between checks that
 * nothing but blank or trivia lines separates a line from an item's start.
 */
#include "item_lookup.h"

namespace quorvane {
namespace {

bool considered(const Item& item, ItemScope scope) {
  return scope == ItemScope::Any || item.scoped;
}

}  // namespace

const Item* enclosing_candidate(const std::vector<Item>& items, unsigned line, ItemScope scope) {
  const Item* best = nullptr;
  for (const auto& item : items) {
    if (!considered(item, scope) || item.start_line > line || line > item.end_line) continue;
    if (!best || item.start_line >= best->start_line) best = &item;
  }
  return best;
}

const Item* following_candidate(const std::vector<Item>& items, unsigned line, ItemScope scope) {
  const Item* best = nullptr;
  for (const auto& item : items) {
    if (!considered(item, scope) || item.start_line <= line) continue;
    if (!best || item.start_line < best->start_line) best = &item;
  }
  return best;
}

bool only_filler_between(const FileSymbols& symbols, unsigned line, unsigned start) {
  for (unsigned between = line + 1; between < start; ++between) {
    if (!symbols.blank_lines.contains(between) && !symbols.trivia_lines.contains(between)) {
      return false;
    }
  }
  return true;
}

}  // namespace quorvane
