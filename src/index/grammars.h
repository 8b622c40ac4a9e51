// The tree-sitter grammar behind each GrammarLanguage.
#pragma once

#include <tree_sitter/api.h>

#include "index/items.h"

namespace quorvane {

// None for CMake, which the project's own reader parses.
const TSLanguage* tree_sitter_language(GrammarLanguage language);

}  // namespace quorvane
