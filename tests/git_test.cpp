/*
 * Checks git_show_file, which returns a file's text as committed at a revision: an empty optional
 * when the path is missing or is a directory there, and an error carrying git ls-tree's stderr
 * when the revision is unknown.
 */
#include "platform/git.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;

TEST(Git, ShowFileAtRevision) {
  TempRepo repo;
  repo.git_init();
  repo.write("sub/quorvane.toml", "old\n");
  repo.commit_all();
  repo.write("sub/quorvane.toml", "new\n");

  // The path is resolved relative to the directory passed in, and the committed text wins over the
  // working copy's.
  auto old_text = git_show_file(repo.root() / "sub", "HEAD", "quorvane.toml");
  ASSERT_TRUE(old_text) << old_text.error();
  EXPECT_EQ(*old_text, std::optional<std::string>("old\n"));

  auto missing = git_show_file(repo.root(), "HEAD", "quorvane.toml");
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_EQ(*missing, std::nullopt);

  // A directory of that name is no file.
  repo.write("quorvane.toml/inner", "x\n");
  repo.commit_all();
  auto directory = git_show_file(repo.root(), "HEAD", "quorvane.toml");
  ASSERT_TRUE(directory) << directory.error();
  EXPECT_EQ(*directory, std::nullopt);

  auto bad = git_show_file(repo.root(), "bogus", "quorvane.toml");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "git ls-tree bogus failed: fatal: Not a valid object name bogus\n");
}

}  // namespace
}  // namespace quorvane
