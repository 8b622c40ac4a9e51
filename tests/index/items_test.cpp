/*
 * Checks the display text that category_name returns for item categories, the words that appear in
 * the rule tests' expected descriptions.
 */
#include "index/items.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(Items, CategoryNames) {
  EXPECT_EQ(category_name(ItemCategory::Function), "function");
  EXPECT_EQ(category_name(ItemCategory::TypeModuleBlock), "type, module, or block");
  EXPECT_EQ(category_name(ItemCategory::ValueDeclaration), "value declaration");
  EXPECT_EQ(category_name(ItemCategory::Statement), "statement");
}

}  // namespace
}  // namespace quorvane
