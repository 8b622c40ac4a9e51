/*
 * Checks how the CMake rules index a file. Function and macro blocks are scoped items named by
 * their first argument. Ordinary commands become statements labelled by their cut first line,
 * while the if and foreach blocks around them yield nothing. Line and bracket comments are trivia,
 * and an unclosed block or unbalanced parentheses set has_error without losing the items.
 */
#include "support/item_index.h"

namespace quorvane::testing {
namespace {

TEST(CMakeRules, ItemsTriviaAndFirstCodeLine) {
  // Worked cut: "set(SOURCES_OF_THE_PROJECT a.cpp b.cpp c" is exactly forty characters, so the
  // label stops after the "c" of c.cpp. The unclosed function still spans to the last line, L1-2.
  const IndexCase cases[] = {
      {"functions and macros are named by their first argument",
       "function(do_build target)\n  message(STATUS hi)\nendfunction()\nmacro(m)\nendmacro()\n",
       {"do_build L1-3 function scoped", "message(STATUS hi) L2-2 statement",
        "m L4-5 function scoped"}},
      {"every ordinary command is a statement, at any depth",
       "if(A)\n  foreach(x IN ITEMS a b)\n    add_library(${x} STATIC x.c)\n  endforeach()\nendif()\n",
       {"add_library(${x} STATIC x.c) L3-3 statement"}},
      {"a long command is labelled by its cut first line",
       "set(SOURCES_OF_THE_PROJECT a.cpp b.cpp c.cpp d.cpp\n  e.cpp)\n",
       {"set(SOURCES_OF_THE_PROJECT a.cpp b.cpp c\u2026 L1-2 statement"}},
      {"line and bracket comments are trivia",
       "# line\n#[==[ bracket\n]==]\nproject(p)\n",
       {"project(p) L4-4 statement"},
       {1, 2, 3},
       4},
      {"a function without its end is an error that keeps its items",
       "function(f)\n  message(x)\n",
       {"f L1-2 function scoped", "message(x) L2-2 statement"},
       {},
       1,
       true},
      {"unbalanced parentheses are an error",
       "message(\"a\"\n",
       {"message(\"a\" L1-1 statement"},
       {},
       1,
       true},
  };
  for (const auto& c : cases) expect_index(GrammarLanguage::CMake, c);
}

}  // namespace
}  // namespace quorvane::testing
