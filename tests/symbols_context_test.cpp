#include "symbols_context.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

Item scoped(std::string name, unsigned start, unsigned end) {
  return Item{std::move(name), start, end, true, ItemCategory::Function};
}

TEST(EnclosingSymbol, ChoosesByTheAttachRuleOverScopedItemsOnly) {
  // 1  impl Widget {            (scoped, 1-12)
  // 2    // tag above draw
  // 3    fn draw() {            (scoped, 3-8)
  // 4      let x = 1;           (value declaration, unscoped)
  // 5      // tag above inner, after a blank line
  // 6
  // 7      fn inner() {}        (scoped, 7-7)
  // 8    }
  // 9    // trivia
  // 10   let y = 2;
  // 11   fn after() {}          (scoped, 11-11)
  // 12 }
  // 13 // tag past the end
  // 14 struct S;                (unscoped)
  FileSymbols symbols;
  symbols.items = {scoped("Widget", 1, 12), scoped("Widget::draw", 3, 8),
                   Item{"x", 4, 4, false, ItemCategory::ValueDeclaration},
                   scoped("Widget::draw::inner", 7, 7), scoped("Widget::after", 11, 11),
                   Item{"S", 14, 14, false, ItemCategory::TypeModuleBlock}};
  symbols.trivia_lines = {2, 5, 9, 13};
  symbols.blank_lines = {6};

  struct Case {
    unsigned line;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {2, "Widget::draw"},          // following item wins inside the enclosing one
      {3, "Widget::draw"},          // on the item's own first line
      {4, "Widget::draw::inner"},   // not the unscoped declaration; trivia leads on
      {5, "Widget::draw::inner"},   // blank and trivia lines may lie between
      {8, "Widget::draw"},          // closing line of the function
      {9, "Widget"},                // a code line separates the following item
      {13, std::nullopt},           // only an unscoped item follows
      {20, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(enclosing_symbol(symbols, c.line), c.expected) << "line " << c.line;
  }
}

TEST(EnclosingSymbol, TiesOnStartLine) {
  FileSymbols symbols;
  symbols.items = {scoped("outer", 3, 9), scoped("outer.inner", 3, 5), scoped("a", 12, 13),
                   scoped("b", 12, 12)};
  symbols.blank_lines = {10, 11};
  EXPECT_EQ(enclosing_symbol(symbols, 4), "outer.inner");  // the later, inner item
  EXPECT_EQ(enclosing_symbol(symbols, 7), "outer");
  // Line 9 closes outer; a follows only after it ends, so outer keeps it.
  EXPECT_EQ(enclosing_symbol(symbols, 9), "outer");
  EXPECT_EQ(enclosing_symbol(symbols, 1), std::nullopt);  // line 2 is code
  symbols.trivia_lines = {2};
  EXPECT_EQ(enclosing_symbol(symbols, 1), "outer");  // the first of equal starts
  EXPECT_EQ(enclosing_symbol(symbols, 10), "a");
}

}  // namespace
}  // namespace quorvane
