// Which code item a line belongs to: the innermost item that spans it, or the
// nearest item below it when only blank and trivia lines lie between.
#pragma once

#include <vector>

#include "symbols.h"

namespace quorvane {

enum class ItemScope : bool { Any, ScopedOnly };

// Innermost item covering the line: greatest start, then last in walk order.
const Item* enclosing_candidate(const std::vector<Item>& items, unsigned line, ItemScope scope);

// Nearest item starting below the line: smallest start, then first in walk
// order (the outermost).
const Item* following_candidate(const std::vector<Item>& items, unsigned line, ItemScope scope);

// True when every line strictly between `line` and `start` is blank or trivia.
bool only_filler_between(const FileSymbols& symbols, unsigned line, unsigned start);

}  // namespace quorvane
