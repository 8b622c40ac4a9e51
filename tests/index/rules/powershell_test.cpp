// PowerShell item rules.
#include "support/item_index.h"

namespace quorvane::testing {
namespace {

// A class joins its methods with a dot, as Dog.Bark, and the base class after the colon is not
// part of the name. Statements nested in functions, branches, loops and try blocks are items of
// their own.
TEST(PowerShellRules, ItemsTriviaAndFirstCodeLine) {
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

}  // namespace
}  // namespace quorvane::testing
