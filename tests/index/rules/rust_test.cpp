/*
 * Checks the Rust item rules. An impl block prefixes its functions with the type written after
 * impl, or after for in a trait impl, joined by "::"; a module prefixes nothing. Types, values and
 * macro definitions are plain items, only public use declarations count, and macro calls count at
 * item level but not inside function bodies. Comments and attributes are trivia.
 */
#include "support/item_index.h"

namespace quorvane::testing {
namespace {

// A fn nested in a method is still an item and keeps the whole path Widget::draw::inner, since
// draw is scoped too. The impl label drops the generic parameters after impl, giving "impl
// Stack<T>", and a trait impl drops the trait, giving "impl Widget".
TEST(RustRules, ItemsTriviaAndFirstCodeLine) {
  const IndexCase cases[] = {
      {"a module does not qualify the functions it holds",
       "mod m {\n    fn f() {}\n}\n",
       {"m L1-3 type, module, or block", "f L2-2 function scoped"}},
      {"functions in an impl block are qualified by its type",
       "impl Widget {\n    fn draw(&self) {\n        fn inner() {}\n    }\n}\n",
       {"impl Widget L1-5 type, module, or block scoped", "Widget::draw L2-4 function scoped",
        "Widget::draw::inner L3-3 function scoped"}},
      {"a generic impl keeps the type as written",
       "impl<T> Stack<T> {\n    fn push(&mut self, t: T) {}\n}\n",
       {"impl Stack<T> L1-3 type, module, or block scoped", "Stack<T>::push L2-2 function scoped"}},
      {"a trait impl is named by the type it is for",
       "impl Display for Widget {\n    fn fmt(&self) {}\n}\n",
       {"impl Widget L1-3 type, module, or block scoped", "Widget::fmt L2-2 function scoped"}},
      {"types, values and macro definitions are plain items",
       "struct S;\nenum E { A }\nunion U { a: u8 }\ntrait T {}\nconst C: u8 = 1;\n"
       "static X: u8 = 2;\ntype A = u8;\nmacro_rules! m { () => {} }\n",
       {"S L1-1 type, module, or block", "E L2-2 type, module, or block",
        "U L3-3 type, module, or block", "T L4-4 type, module, or block",
        "C L5-5 value declaration", "X L6-6 value declaration", "A L7-7 value declaration",
        "m L8-8 function"}},
      {"only a public use declaration is an item",
       "use std::io;\npub use crate::a::b;\npub(crate) use c;\n",
       {"pub use crate::a::b; L2-2 value declaration", "pub(crate) use c; L3-3 value declaration"}},
      {"macro calls count at item level only",
       "m!();\nn! { }\nmod x {\n    k!();\n}\nimpl W {\n    j!();\n}\nfn f() {\n    g!();\n}\n",
       {"m!() L1-1 statement", "n! { } L2-2 statement", "x L3-5 type, module, or block",
        "k!() L4-4 statement", "impl W L6-8 type, module, or block scoped",
        "j!() L7-7 statement", "f L9-11 function scoped"}},
      {"an extern block is labelled",
       "extern \"C\" {\n    fn abs(x: i32) -> i32;\n}\n",
       {"extern \"C\" { L1-3 type, module, or block"}},
      {"comments and attributes are trivia; doc comments take in the next row",
       "// plain\n#[derive(Debug)]\nstruct S;\n/// doc\nfn f() {}\n",
       {"S L3-3 type, module, or block", "f L5-5 function scoped"},
       {1, 2, 4, 5},
       3},
      {"inner attributes and block comments are trivia",
       "#![allow(dead_code)]\n/* a\n   b */\nfn f() {}\n",
       {"f L4-4 function scoped"},
       {1, 2, 3},
       4},
      {"an item without a name yields nothing but its children are walked",
       "fn () {}\nfn g() {}\n",
       {"g L2-2 function scoped"},
       {},
       1,
       true},
  };
  for (const auto& c : cases) expect_index(GrammarLanguage::Rust, c);
}

}  // namespace
}  // namespace quorvane::testing
