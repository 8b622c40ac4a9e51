// Bash, PowerShell and YAML item rules.
#include "symbols_test_support.h"

namespace quorvane::testing {
namespace {

// Each expected item reads as name, row range and category, with "scoped" on items that open a
// scope. The two trailing fields are the trivia lines and the expected first code line.
TEST(SymbolsBash, ItemsTriviaAndFirstCodeLine) {
  // An if's condition command, each command of a pipeline, and the body of a loop are separate
  // statements as well as parts of the enclosing one. A here-document statement spans its body
  // through EOF (rows 4-6), while its inner command covers only row 4.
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
  // Cases run one by one under the Bash grammar.
  for (const auto& c : cases) expect_index(GrammarLanguage::Bash, c);
}

// The same checks for PowerShell, including block comments, which span several trivia lines.
TEST(SymbolsPowerShell, ItemsTriviaAndFirstCodeLine) {
  // For a class with a base, only the class's own name is used, and its method is qualified with a
  // dot. A pipeline nested in an assignment expression adds no statement of its own, unlike the
  // separate statements inside foreach, try and catch.
  const IndexCase cases[] = {
      {"functions and their statements",
       "function Get-Thing {\n  if ($x) { Write-Host a }\n  Write-Output b\n}\n",
       {"Get-Thing L1-4 function scoped", "if ($x) { Write-Host a } L2-2 statement",
        "Write-Host a L2-2 statement", "Write-Output b L3-3 statement"}},
      {"classes qualify their methods; a base class is not the name",
       "class Dog : Animal {\n  [string] Bark() {\n    return 'woof'\n  }\n}\n",
       {"Dog L1-5 type, module, or block scoped", "Dog.Bark L2-4 function scoped"}},
      {"a pipeline inside an expression is not a statement",
       "$x = (Get-Item a | Select-Object b)\n",
       {"$x = (Get-Item a | Select-Object b) L1-1 statement"}},
      {"loops and error handling",
       "foreach ($i in $list) { $i }\ntry { a } catch { b }\n",
       {"foreach ($i in $list) { $i } L1-1 statement", "$i L1-1 statement",
        "try { a } catch { b } L2-2 statement", "a L2-2 statement", "b L2-2 statement"}},
      {"comments are trivia",
       "<# block\n#>\n# line\nWrite-Host hi\n",
       {"Write-Host hi L4-4 statement"},
       {1, 2, 3},
       4},
  };
  for (const auto& c : cases) expect_index(GrammarLanguage::PowerShell, c);
}

// YAML keys become type, module or block items that are dot-qualified by their parent keys.
TEST(SymbolsYaml, ItemsTriviaAndFirstCodeLine) {
  // Sequence entries add no level to the name, so keys under "jobs" are "jobs.name" and
  // "jobs.run". A comment-only first line and a line ending in a comment are both trivia, and no
  // first code line is expected.
  const IndexCase cases[] = {
      // A block mapping ends where the tree says: past the last line break.
      {"nested keys are qualified",
       "a:\n  b:\n    c: 1\n  d: 2\n",
       {"a L1-5 type, module, or block scoped", "a.b L2-3 type, module, or block scoped",
        "a.b.c L3-3 type, module, or block scoped", "a.d L4-4 type, module, or block scoped"}},
      {"quoted keys keep their quotes",
       "\"x y\": 1\n'z': 2\n",
       {"\"x y\" L1-1 type, module, or block scoped", "'z' L2-2 type, module, or block scoped"}},
      {"keys inside sequences are qualified by the enclosing key",
       "jobs:\n  - name: build\n    run: make\n",
       {"jobs L1-4 type, module, or block scoped", "jobs.name L2-2 type, module, or block scoped",
        "jobs.run L3-3 type, module, or block scoped"}},
      {"comments are trivia",
       "# config\nkey: v # note\n",
       {"key L2-2 type, module, or block scoped"},
       {1, 2},
       std::nullopt},
  };
  for (const auto& c : cases) expect_index(GrammarLanguage::Yaml, c);
}

TEST(SymbolsYaml, VeryLongFileDoesNotCrash) {
  // The grammar keeps rows in 16 bits; past that the tree is an error, which
  // callers treat as a file they cannot judge.
  std::string source;
  // 40,000 top-level keys, one per line. The test expects the error, so this many rows lies past
  // the limit the comment above describes.
  for (int i = 0; i < 40'000; ++i) source += fmt::format("k{}: 1\n", i);
  auto symbols = parse_symbols(source, GrammarLanguage::Yaml);
  ASSERT_TRUE(symbols);
  EXPECT_TRUE(symbols->has_error);
  // The source has no blank lines, so an empty list shows that no spurious blank lines come back
  // with the error.
  EXPECT_TRUE(symbols->blank_lines.empty());
}

}  // namespace
}  // namespace quorvane::testing
