/*
 * Tests revision handling against git itself: for each way of naming a revision, the patch read
 * must equal what git diff prints, and a revision git cannot resolve, even one that looks like an
 * option, fails with git's message and writes no file.
 */
#include "diff/revision.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "diff/changed_ids.h"
#include "diff/changed_lines.h"
#include "support/temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;

// The patch the parser reads is the one "git diff -M" prints for the same
// revision: one commit against the working tree, or either form of range.
TEST(Revision, PatchIsWhatGitDiffPrints) {
  // Long enough that one added line still leaves docs/guide.md similar to docs/loader.md, so -M
  // reports a rename.
  const std::string loader = "# Loader\n\nReads the files.\nThen checks them.\nThen stores them.\n";
  TempRepo repo;
  repo.git_init();
  repo.write("docs/loader.md", loader);
  repo.write("docs/keep.md", loader + "Kept.\n");
  repo.write("src/a.rs", "one\ntwo\nthree\n");
  repo.write("gone.txt", "bye\n");
  repo.commit_all("base");
  // Both branches change src/a.rs after the base commit, so "main..feature" and "main...feature"
  // give different patches.
  repo.git({"checkout", "-q", "-b", "feature"});
  repo.git({"mv", "docs/loader.md", "docs/guide.md"});
  repo.write("docs/guide.md", loader + "And reports them.\n");
  repo.write("src/a.rs", "one\nTWO\nthree\nfour\n");
  repo.commit_all("feature");
  repo.git({"checkout", "-q", "main"});
  repo.write("src/a.rs", "zero\none\ntwo\nthree\n");
  repo.commit_all("main");
  // Leaves the working tree with a staged rename, an unstaged edit, an intent-to-add file and a
  // deleted file, so the one-commit forms compare against every kind of change.
  repo.git({"checkout", "-q", "feature"});
  repo.git({"mv", "docs/keep.md", "docs/moved.md"});
  repo.write("src/a.rs", "one\nTWO\n3\nfour\n");
  repo.write("new.txt", "fresh\n");
  repo.git({"add", "-N", "new.txt"});
  std::filesystem::remove(repo.root() / "gone.txt");

  // A single commit compares with the working tree, ".." compares two commits, "..." starts from
  // the merge base, and an empty right side means HEAD.
  for (const char* revision : {"main", "HEAD~1", "main..feature", "main..", "main...feature",
                               "main...", "HEAD~1..HEAD"}) {
    auto resolution = resolve_revision(repo.root(), revision);
    ASSERT_TRUE(resolution) << revision << ": " << resolution.error();
    std::string patch;
    Status read = git_diff_patch(repo.root(), resolution->comparison, {},
                                 [&](std::string_view piece) { patch.append(piece); });
    ASSERT_TRUE(read) << revision << ": " << read.error();
    EXPECT_NE(patch, "") << revision;
    EXPECT_EQ(patch, repo.git({"diff", "-M", "--unified=0", "--no-color", revision}).out)
        << revision;
  }
}

TEST(Revision, RevisionsGitRejects) {
  TempRepo repo;
  repo.git_init();
  repo.write("a.txt", "a\n");
  repo.commit_all();

  auto unknown = changed_lines_since(repo.root(), "no-such-rev", {});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(),
            "invalid argument: --changed-since 'no-such-rev' does not name a commit: "
            "fatal: Not a valid object name no-such-rev");

  // A revision that looks like an option stays a revision.
  auto option = changed_lines_since(repo.root(), "--output=written.txt", {});
  ASSERT_FALSE(option);
  EXPECT_EQ(option.error(),
            "invalid argument: --changed-since '--output=written.txt' does not name a commit: "
            "fatal: Not a valid object name --output=written.txt");
  // Had the text reached git as an option, git would have written its output to this file.
  EXPECT_FALSE(std::filesystem::exists(repo.root() / "written.txt"));

  repo.write("quorvane.toml", "");
  // changed_requirement_ids_since goes through the same revision check and reports the same
  // message.
  auto ids = changed_requirement_ids_since(repo.root(), "--output=shown.txt");
  ASSERT_FALSE(ids);
  EXPECT_EQ(ids.error(),
            "invalid argument: --changed-since '--output=shown.txt' does not name a commit: "
            "fatal: Not a valid object name --output=shown.txt");
  EXPECT_FALSE(std::filesystem::exists(repo.root() / "shown.txt"));

  // Relies on the system temporary directory lying outside any repository, so even HEAD cannot be
  // verified and the message names the failing git command.
  auto outside = changed_lines_since(std::filesystem::temp_directory_path(), "HEAD", {});
  ASSERT_FALSE(outside);
  EXPECT_TRUE(outside.error().starts_with("git rev-parse --verify HEAD failed: fatal: "))
      << outside.error();
}

}  // namespace
}  // namespace quorvane
