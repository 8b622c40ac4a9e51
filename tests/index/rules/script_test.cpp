// JavaScript, TypeScript and TSX share one rule set.
#include "support/item_index.h"

namespace quorvane::testing {
namespace {

// Each case must give the same items in all three grammars. An arrow function bound to a constant
// inside a function is a scoped function named outer.inner, spanning from const (L2-3). A plain
// constant beside it is no item. At the top level, each var declarator is its own item, and b
// counts as a function.
const IndexCase kSharedCases[] = {
    {"an arrow function bound in a function is a qualified function from its keyword",
     "function outer() {\n  const inner =\n    () => 1;\n  const plain = 2;\n}\n",
     {"outer L1-5 function scoped", "outer.inner L2-3 function scoped"}},
    {"classes qualify their methods",
     "class A {\n  run() {\n    go();\n  }\n}\n",
     {"A L1-5 type, module, or block scoped", "A.run L2-4 function scoped", "go(); L3-3 statement"}},
    {"exported and top-level constants are value declarations",
     "export const limit = 3;\nvar a = 1, b = function () {};\nlet c;\n",
     {"limit L1-1 value declaration", "a L2-2 value declaration", "b L2-2 function scoped",
      "c L3-3 value declaration"}},
    {"generators and function expressions bound to names",
     "function* gen() {}\nconst g = function* () {};\nconst f = function () {};\n",
     {"gen L1-1 function scoped", "g L2-2 function scoped", "f L3-3 function scoped"}},
    {"every expression statement is a statement, at any depth",
     "if (x) {\n  a();\n  b = 2;\n}\n",
     {"a(); L2-2 statement", "b = 2; L3-3 statement"}},
    {"a constant in a block at the top level is not at the top level",
     "{\n  const hidden = 1;\n}\n",
     {}},
    {"comments are trivia",
     "// one\n/* two\n   three */\nlet x = 1;\n",
     {"x L4-4 value declaration"},
     {1, 2, 3},
     4},
};

TEST(ScriptRules, SharedRulesHoldInEveryScriptGrammar) {
  for (GrammarLanguage language :
       {GrammarLanguage::JavaScript, GrammarLanguage::TypeScript, GrammarLanguage::Tsx}) {
    // The grammar enum's integer is traced, so a failure shows which grammar broke the shared
    // rules.
    SCOPED_TRACE(static_cast<int>(language));
    for (const auto& c : kSharedCases) expect_index(language, c);
  }
}

// The decorator's placement moves the method's start: A.run spans L2-3 in JavaScript, where the
// decorator is part of it, and L3-3 in TypeScript.
TEST(ScriptRules, DecoratorsAreTriviaInsideAndBeforeMethods) {
  // JavaScript puts a method's decorator inside the method, TypeScript before
  // it as a sibling; either way the decorator's line is trivia.
  const std::string source = "class A {\n  @bound\n  run() {}\n}\n";
  expect_index(GrammarLanguage::JavaScript,
               {"javascript", source, {"A L1-4 type, module, or block scoped", "A.run L2-3 function scoped"}, {2}});
  expect_index(GrammarLanguage::TypeScript,
               {"typescript", source, {"A L1-4 type, module, or block scoped", "A.run L3-3 function scoped"}, {2}});
}

TEST(ScriptRules, TypeScriptDeclarations) {
  // An interface is scoped, but a type alias and an enum are value declarations. An abstract class
  // is not scoped, so its method is plain go rather than Base.go. An ambient declaration is
  // labelled by its whole first line.
  const IndexCase cases[] = {
      {"interfaces qualify, types and enums do not",
       "interface Shape {\n  area(): number;\n}\ntype Id = string;\nenum Color { Red }\n",
       {"Shape L1-3 type, module, or block scoped", "Id L4-4 value declaration",
        "Color L5-5 value declaration"}},
      {"abstract classes, namespaces and modules are plain blocks",
       "abstract class Base {\n  go() {}\n}\nnamespace NS {\n  export function f() {}\n}\nmodule M {}\n",
       // The grammar wraps a namespace in an expression statement, itself a statement.
       {"Base L1-3 type, module, or block", "go L2-2 function scoped",
        "namespace NS { L4-6 statement", "NS L4-6 type, module, or block", "f L5-5 function scoped", "M L7-7 type, module, or block"}},
      {"ambient declarations are labelled",
       "declare const VERSION: string;\n",
       {"declare const VERSION: string; L1-1 value declaration"}},
  };
  // The TSX grammar must index these TypeScript declarations just as the plain TypeScript grammar
  // does.
  for (GrammarLanguage language : {GrammarLanguage::TypeScript, GrammarLanguage::Tsx}) {
    for (const auto& c : cases) expect_index(language, c);
  }
}

// The JSX element in the arrow body must parse cleanly enough that the binding is still a scoped
// function named App.
TEST(ScriptRules, TsxParsesElements) {
  expect_index(GrammarLanguage::Tsx,
               {"tsx", "const App = () => <div>{x}</div>;\n", {"App L1-1 function scoped"}});
}

}  // namespace
}  // namespace quorvane::testing
