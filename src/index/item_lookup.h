// Which code item a line belongs to: the innermost item that spans it, or the
// nearest item below it when only blank and trivia lines lie between.
#pragma once

#include <cstddef>
#include <vector>

#include "index/items.h"

namespace quorvane {

// Which items a lookup considers: all, or only those that open a scope.
enum class ItemScope : bool { Any, ScopedOnly };

// The items of one file ordered once by start line, so that each line asked
// about costs a binary search rather than a pass over every item: a file of
// many tagged items would otherwise cost time in proportion to their square.
class ItemLookup {
 public:
  // Lines first .. last, both included.
  struct LineRun {
    unsigned first = 0;
    unsigned last = 0;
  };

  // Keeps references to `file_items`, which must outlive the lookup.
  ItemLookup(const FileSymbols& file_items, ItemScope scope);

  const FileSymbols& file_items() const { return file_items_; }

  // Innermost item covering the line: greatest start, then last in walk order.
  const Item* enclosing(unsigned line) const;
  // Nearest item starting below the line: smallest start, then first in walk
  // order (the outermost).
  const Item* following(unsigned line) const;
  // True when every line strictly between `line` and `start` is blank or trivia.
  bool only_filler_between(unsigned line, unsigned start) const;
  // following(), when only blank and trivia lines lie between it and the line.
  const Item* directly_following(unsigned line) const;

 private:
  std::size_t last_reaching(std::size_t node, std::size_t low, std::size_t high,
                            std::size_t limit, unsigned line) const;

  const FileSymbols& file_items_;
  // The considered items by (start line, walk order).
  std::vector<const Item*> by_start_;
  // A max tree over the end lines of by_start_: node 1 is the root, node i
  // has children 2i and 2i + 1, and leaf i of `leaves_` sits at leaves_ + i.
  std::vector<unsigned> max_end_;
  std::size_t leaves_ = 1;
  // The blank and trivia lines as maximal runs of consecutive lines, in order.
  std::vector<LineRun> filler_runs_;
};

}  // namespace quorvane
