/*
 * Checks git_show_file, which reads a file's text as committed at a revision, and git_message,
 * which trims git's error text.
 */
#include "platform/git.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;

TEST(Git, ShowFileAtRevision) {
  TempRepo repo;
  repo.git_init();
  repo.write("sub/quorvane.toml", "old\n");
  repo.commit_all();
  repo.write("sub/quorvane.toml", "new\n");

  // The path is taken relative to the given directory, and the committed text is returned, not the
  // later change in the working tree.
  auto old_text = git_show_file(repo.root() / "sub", "HEAD", "quorvane.toml");
  ASSERT_TRUE(old_text) << old_text.error();
  EXPECT_EQ(*old_text, std::optional<std::string>("old\n"));

  // A path absent at the revision gives an empty optional rather than an error, as does a
  // directory of that name below.
  auto missing = git_show_file(repo.root(), "HEAD", "quorvane.toml");
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_EQ(*missing, std::nullopt);

  // A directory of that name is no file.
  repo.write("quorvane.toml/inner", "x\n");
  repo.commit_all();
  auto directory = git_show_file(repo.root(), "HEAD", "quorvane.toml");
  ASSERT_TRUE(directory) << directory.error();
  EXPECT_EQ(*directory, std::nullopt);

  // A revision git cannot resolve is an error, whose message wraps git's own error text.
  auto bad = git_show_file(repo.root(), "bogus", "quorvane.toml");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "git ls-tree bogus failed: fatal: Not a valid object name bogus\n");
}

TEST(GitCommand, GitMessageLeavesOutTheUsageSummary) {
  // When text precedes the first line starting with usage:, that line and everything after it are
  // dropped. When the text starts with usage:, only that first line is kept.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"fatal: bad revision 'x'\n", "fatal: bad revision 'x'\n"},
      {"error: unknown switch `M'\nusage: git diff-index [<options>] <tree-ish>\n\n    -p  patch\n",
       "error: unknown switch `M'\n"},
      // Nothing but the summary, as after a wrong number of revisions.
      {"usage: git diff-index [-m] [--cached] <tree-ish>\n\ncommon diff options:\n  -z  NUL\n",
       "usage: git diff-index [-m] [--cached] <tree-ish>\n"},
      {"usage: git x", "usage: git x"},
      {"fatal: the word usage: inside a line stays\n", "fatal: the word usage: inside a line stays\n"},
      {"", ""},
  };
  for (const auto& [err, message] : cases) EXPECT_EQ(git_message(err), message) << err;
}

}  // namespace
}  // namespace quorvane
