// Bash item rules.
#include "support/item_index.h"

namespace quorvane::testing {
namespace {

// Unlike Python, commands nested in a function or a compound command are items too. The if
// statement is labelled by its first line, its condition "true" is a statement of its own, and a
// pipeline yields itself and then each command in it.
TEST(BashRules, ItemsTriviaAndFirstCodeLine) {
  const IndexCase cases[] = {
      {"every command in a function is its own statement",
       "build() {\n  if true; then\n    make all\n  fi\n}\n",
       {"build L1-5 function scoped", "if true; then L2-4 statement", "true L2-2 statement",
        "make all L3-3 statement"}},
      {"assignments are named by their variable",
       "NAME=value\nexport PATH=/bin\n",
       {"NAME L1-1 value declaration", "PATH L2-2 value declaration"}},
      {"pipelines, loops, cases and redirections",
       "ls | wc -l\nfor f in *; do echo $f; done\ncase $x in a) ;; esac\ncat <<EOF > out\nhi\nEOF\n",
       {"ls | wc -l L1-1 statement", "ls L1-1 statement", "wc -l L1-1 statement",
        "for f in *; do echo $f; done L2-2 statement", "echo $f L2-2 statement",
        "case $x in a) ;; esac L3-3 statement", "cat <<EOF > out L4-6 statement",
        "cat L4-4 statement"}},
      {"comments are trivia",
       "#!/bin/sh\n# about\necho hi\n",
       {"echo hi L3-3 statement"},
       {1, 2},
       3},
  };
  for (const auto& c : cases) expect_index(GrammarLanguage::Bash, c);
}

}  // namespace
}  // namespace quorvane::testing
