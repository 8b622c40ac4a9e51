// Code items built in one call, for the tests of the code that chooses among
// a file's items (the item lookup, placement, the enclosing items).
#pragma once

#include <string>

#include "index/items.h"

namespace quorvane::testing {

// An item that may enclose a tag, as a function or a type does.
inline Item scoped(std::string name, unsigned start, unsigned end,
                   ItemCategory category = ItemCategory::Function) {
  return Item{std::move(name), start, end, true, category};
}

// An item the lookups of scoped items pass over.
inline Item item(std::string name, unsigned start, unsigned end,
                 ItemCategory category = ItemCategory::Function) {
  return Item{std::move(name), start, end, false, category};
}

}  // namespace quorvane::testing
