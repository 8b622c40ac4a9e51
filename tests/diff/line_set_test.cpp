/*
 * Checks that LineSet keeps inserted runs sorted and merged, whatever order they arrive in.
 */
#include "diff/line_set.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(LineSet, MergesRunsInAnyOrder) {
  LineSet lines;
  for (const auto& [first, last] : std::vector<LineSet::Run>{
           {10, 12}, {20, 20}, {1, 3}, {13, 14}, {5, 6}, {4, 4}, {18, 25}, {0, 0}, {9, 7}}) {
    lines.insert(first, last);
  }
  // Touching runs join: {1,3}, {4,4} and {5,6} become {1,6}; {10,12} and {13,14} become {10,14};
  // {20,20} falls inside {18,25}; {0,0} and the reversed {9,7} add no lines.
  EXPECT_EQ(lines.runs(), (std::vector<LineSet::Run>{{1, 6}, {10, 14}, {18, 25}}));
  for (const std::uint64_t line : {1, 6, 10, 14, 18, 25}) EXPECT_TRUE(lines.contains(line)) << line;
  for (const std::uint64_t line : {0, 7, 9, 15, 17, 26}) EXPECT_FALSE(lines.contains(line)) << line;
}

}  // namespace
}  // namespace quorvane
