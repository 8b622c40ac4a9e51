/*
 * Checks that -V and --version each print the program's name and version and exit with 0.
 */
#include <gtest/gtest.h>

#include "e2e.h"

namespace quorvane::e2e {
namespace {

TEST(CliEndToEnd, VersionAtTopLevel) {
  expect_cases({
      {"-V", {}, {"-V"}, "quorvane 0.3.0\n", "", 0},
      {"--version", {}, {"--version"}, "quorvane 0.3.0\n", "", 0},
  });
}

}  // namespace
}  // namespace quorvane::e2e
