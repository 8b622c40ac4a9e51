// The run frame as the binary shows it: failures it meets before and after
// the subcommand runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

TEST(RunEndToEnd, CurrentDirectoryThatIsGoneFails) {
  TempRepo repo;
  std::filesystem::create_directory(repo.root() / "gone");
  SpawnOptions options;
  options.cwd = repo.root() / "gone";
  options.remove_cwd_first = true;
  RunResult result = repo.run({"list"}, options);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "cannot read current directory: No such file or directory (os error 2)\n");
  EXPECT_EQ(result.status, 2);
}

TEST(RunEndToEnd, UnwritableStandardOutputFails) {
  TempRepo repo;
  SpawnOptions options;
  options.stdout_path = "/dev/full";
  RunResult result = repo.run({"--version"}, options);
  EXPECT_EQ(result.err, "cannot write to standard output\n");
  EXPECT_EQ(result.status, 2);
}

}  // namespace
}  // namespace quorvane::e2e
