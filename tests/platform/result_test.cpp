/*
 * Checks that Result holds either a move-only value, reached with * and moved out by value() on an
 * rvalue, or an Error whose message error() returns, with ok() and bool false.
 */
#include "platform/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quorvane {
namespace {

Result<std::unique_ptr<int>> make(bool good) {
  if (!good) return Error{"no value"};
  return std::make_unique<int>(7);
}

TEST(Result, CarriesValueOrMessage) {
  auto good = make(true);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(**good, 7);
  auto moved = std::move(good).value();
  EXPECT_EQ(*moved, 7);

  auto bad = make(false);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "no value");
}

}  // namespace
}  // namespace quorvane
