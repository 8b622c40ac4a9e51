/*
 * Checks that a git fixture's first commit carries a fixed author and date, that a rewrite shows
 * as modified, and that commit_all adds a second commit.
 */
#include "support/e2e.h"

#include <gtest/gtest.h>

namespace quorvane::e2e {
namespace {

TEST(E2eHarness, GitRepositoryWithFixedIdentity) {
  TempRepo repo({{"src/a.txt", "one\n"}}, /*git=*/true);
  EXPECT_EQ(repo.git({"log", "--format=%an <%ae> %ad", "--date=iso-strict"}).out,
            "Fixture Author <author@example.invalid> 2024-01-01T00:00:00+00:00\n");
  repo.write("src/a.txt", "two\n");
  EXPECT_EQ(repo.git({"status", "--porcelain"}).out, " M src/a.txt\n");
  repo.commit_all("second");
  EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}).out, "2\n");
}

}  // namespace
}  // namespace quorvane::e2e
