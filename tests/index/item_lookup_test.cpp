/*
 * Tests ItemLookup, which is built from a FileSymbols and an ItemScope and answers enclosing and
 * directly_following for a line. A hand-written table pins the tie-breaks and the rule that only
 * blank or trivia lines may lie before a following item. A seeded random test then compares every
 * line of 400 generated files against reference_enclosing and reference_following, which scan all
 * items for each line.
 */
#include "index/item_lookup.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/item_builders.h"

namespace quorvane {
namespace {

using testing::scoped;
using testing::item;

// "-" matches how the table writes "no item".
std::string name_of(const Item* found) { return found ? found->name : "-"; }

struct LookupCase {
  const char* name;
  // Walk order matters because it breaks ties between items that start on the same line.
  std::vector<Item> items;  // in walk order
  // blank and trivia hold line numbers; any line in neither counts as code.
  std::set<unsigned> blank;
  std::set<unsigned> trivia;
  ItemScope scope;
  unsigned line;
  // Both expected names use "-" when no item is expected.
  std::string enclosing;           // "-" for none
  std::string directly_following;  // "-" for none
};

TEST(ItemLookup, ChoosesByStartLineThenWalkOrder) {
  constexpr auto kAny = ItemScope::Any;
  const std::vector<LookupCase> cases = {
      {"no items", {}, {}, {}, kAny, 4, "-", "-"},
      {"equal starts: the later item when both reach the line",
       {scoped("outer", 3, 10), scoped("inner", 3, 8)}, {}, {}, kAny, 5, "inner", "-"},
      {"equal starts: the earlier item when only it reaches the line",
       {scoped("outer", 3, 10), scoped("inner", 3, 5)}, {}, {}, kAny, 7, "outer", "-"},
      {"equal starts below: the first in walk order",
       {scoped("decl", 5, 9), scoped("stmt", 5, 5)}, {}, {}, kAny, 4, "-", "decl"},
      {"greatest start wins whatever the walk order",
       {scoped("late", 5, 9), scoped("early", 1, 20)}, {}, {}, kAny, 6, "late", "-"},
      {"smallest start below wins whatever the walk order",
       {scoped("far", 9, 9), scoped("near", 6, 7)}, {}, {}, kAny, 5, "-", "near"},
      {"the last starter ended: an earlier one still spans the line",
       {scoped("f", 1, 20), scoped("a", 3, 4), scoped("b", 5, 6), scoped("c", 7, 7)}, {}, {}, kAny,
       10, "f", "-"},
      {"siblings sharing a line: the later one on the shared line",
       {scoped("a", 1, 5), scoped("b", 5, 8)}, {}, {}, kAny, 5, "b", "-"},
      {"siblings sharing a line: the earlier one before it",
       {scoped("a", 1, 5), scoped("b", 5, 8)}, {}, {}, kAny, 4, "a", "b"},
      {"the line is the item's last line", {scoped("f", 2, 6), scoped("g", 8, 9)}, {}, {7}, kAny, 6,
       "f", "g"},
      {"unscoped items are passed over",
       {scoped("f", 1, 10), item("x", 4, 6), scoped("g", 8, 9)}, {}, {7}, ItemScope::ScopedOnly,
       5, "f", "-"},
      {"an unscoped item spanning the line is no enclosing candidate",
       {item("x", 4, 6), scoped("g", 7, 9)}, {}, {}, ItemScope::ScopedOnly, 5, "-", "-"},
      {"an unscoped item spanning the line is, with any scope",
       {item("x", 4, 6), scoped("g", 7, 9)}, {}, {}, kAny, 5, "x", "-"},
      {"directly above: no line between", {scoped("run", 5, 9)}, {}, {}, kAny, 4, "-", "run"},
      {"blank and comment lines between", {scoped("run", 8, 9)}, {2, 5}, {3, 4, 6, 7}, kAny, 1, "-",
       "run"},
      {"a code line between", {scoped("run", 8, 9)}, {2, 5}, {3, 4, 7}, kAny, 1, "-", "-"},
      {"lines past every blank and trivia line are code", {scoped("run", 9, 9)}, {2}, {3}, kAny, 1,
       "-", "-"},
      {"filler sets that run on past the item", {scoped("run", 4, 4)}, {2, 7, 8}, {3, 9}, kAny, 1,
       "-", "run"},
      {"a line far below everything", {scoped("f", 1, 3)}, {2}, {}, kAny, 1000, "-", "-"},
  };
  for (const auto& c : cases) {
    FileSymbols symbols;
    symbols.items = c.items;
    symbols.blank_lines = c.blank;
    symbols.trivia_lines = c.trivia;
    const ItemLookup lookup(symbols, c.scope);
    EXPECT_EQ(name_of(lookup.enclosing(c.line)), c.enclosing) << c.name;
    EXPECT_EQ(name_of(lookup.directly_following(c.line)), c.directly_following) << c.name;
  }
}

// The choice as the rules state it, one pass over every item per line.
const Item* reference_enclosing(const FileSymbols& symbols, unsigned line, ItemScope scope) {
  const Item* best = nullptr;
  for (const auto& candidate : symbols.items) {
    if (scope == ItemScope::ScopedOnly && !candidate.scoped) continue;
    if (candidate.start_line > line || line > candidate.end_line) continue;
    if (!best || candidate.start_line >= best->start_line) best = &candidate;
  }
  return best;
}

// The smallest start strictly below the line wins, and the strict < keeps the first item in walk
// order on a tie.
const Item* reference_following(const FileSymbols& symbols, unsigned line, ItemScope scope) {
  const Item* best = nullptr;
  for (const auto& candidate : symbols.items) {
    if (scope == ItemScope::ScopedOnly && !candidate.scoped) continue;
    if (candidate.start_line <= line) continue;
    if (!best || candidate.start_line < best->start_line) best = &candidate;
  }
  if (!best) return nullptr;
  for (unsigned between = line + 1; between < best->start_line; ++between) {
    if (!symbols.blank_lines.contains(between) && !symbols.trivia_lines.contains(between)) {
      return nullptr;
    }
  }
  return best;
}

// Many small files of overlapping, nested and tied items in arbitrary walk
// order: every line of each must get the item the one-pass choice gives.
TEST(ItemLookup, AgreesWithTheOnePassChoiceOnEveryLine) {
  // A fixed seed makes every run generate the same files, so a failure reproduces.
  std::mt19937 random(15);
  auto below = [&](unsigned bound) { return static_cast<unsigned>(random() % bound); };
  for (int file = 0; file < 400; ++file) {
    const unsigned lines = 1 + below(30);
    FileSymbols symbols;
    const unsigned count = below(12);
    for (unsigned i = 0; i < count; ++i) {
      const unsigned start = 1 + below(lines);
      // end is between start and lines + 1, so some items reach one line past the file's last
      // line.
      const unsigned end = start + below(lines - start + 2);
      std::string name = fmt::format("i{}", i);
      // About two items in three are scoped, so ScopedOnly has both kinds to pass over.
      symbols.items.push_back(below(3) != 0 ? scoped(std::move(name), start, end)
                                            : item(std::move(name), start, end));
    }
    // Each line from 1 to lines + 1 is, at one chance in three each, blank, trivia, or code.
    for (unsigned line = 1; line <= lines + 1; ++line) {
      const unsigned kind = below(3);
      if (kind == 1) symbols.blank_lines.insert(line);
      if (kind == 2) symbols.trivia_lines.insert(line);
    }
    for (const ItemScope scope : {ItemScope::Any, ItemScope::ScopedOnly}) {
      const ItemLookup lookup(symbols, scope);
      for (unsigned line = 0; line <= lines + 3; ++line) {
        SCOPED_TRACE("file " + std::to_string(file) + " line " + std::to_string(line));
        EXPECT_EQ(lookup.enclosing(line), reference_enclosing(symbols, line, scope));
        EXPECT_EQ(lookup.directly_following(line), reference_following(symbols, line, scope));
      }
    }
  }
}

}  // namespace
}  // namespace quorvane
