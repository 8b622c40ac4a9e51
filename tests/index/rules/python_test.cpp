/*
 * Checks the Python item rules. A decorated definition starts at its first decorator, and classes
 * prefix nested names with a dot. Statements and assignments count only at module level, and
 * nothing below a function body is indexed. Assignments are named by their target text, other
 * statements by their cut first line, and a syntax error still leaves the items around it.
 */
#include "support/item_index.h"

namespace quorvane::testing {
namespace {

TEST(PythonRules, ItemsTriviaAndFirstCodeLine) {
  const IndexCase cases[] = {
      {"a decorated function starts on its first decorator",
       "@cache\n@trace(level=2)\ndef f():\n    pass\n",
       {"f L1-4 function scoped"}},
      {"methods are qualified by their class",
       "class C:\n    def m(self):\n        pass\n\n    class D:\n        def n(self): pass\n",
       {"C L1-6 type, module, or block scoped", "C.m L2-3 function scoped",
        "C.D L5-6 type, module, or block scoped", "C.D.n L6-6 function scoped"}},
      {"a decorated class starts on its decorator",
       "@dataclass\nclass P:\n    x: int = 0\n",
       {"P L1-3 type, module, or block scoped"}},
      {"statements and assignments count at module level only",
       "x = 1\nif x:\n    y = 2\nfor i in r:\n    pass\nwhile False:\n    pass\n"
       "try:\n    pass\nexcept E:\n    pass\nwith o:\n    pass\nmatch x:\n    case 1:\n        pass\n",
       {"x L1-1 value declaration", "if x: L2-3 statement", "for i in r: L4-5 statement",
        "while False: L6-7 statement", "try: L8-11 statement", "with o: L12-13 statement",
        "match x: L14-16 statement"}},
      {"nothing inside a function body is an item",
       "def f():\n    a = 1\n    if a:\n        g()\n    print(a)\n",
       {"f L1-5 function scoped"}},
      {"module-level calls are statements, nested calls are not",
       "main(parse(argv))\n",
       {"main(parse(argv)) L1-1 statement"}},
      {"a tuple target keeps its whole text",
       "a, b = 1, 2\n",
       {"a, b L1-1 value declaration"}},
      {"comments are trivia",
       "#!/usr/bin/env python3\n# comment\n\nx = 1  # trailing\n",
       {"x L4-4 value declaration"},
       {1, 2, 4},
       std::nullopt},
      {"a syntax error still yields the items around it",
       "def f(:\n    pass\nclass K:\n    pass\n",
       {"f L1-2 function scoped", "K L3-4 type, module, or block scoped"},
       {},
       1,
       true},
  };
  for (const auto& c : cases) expect_index(GrammarLanguage::Python, c);
}

}  // namespace
}  // namespace quorvane::testing
