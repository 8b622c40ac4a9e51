/*
 * Tests DirectoryWalker by draining next() into strings. Each event is either a WalkEntry,
 * recorded as relative path, kind and depth, or a WalkError, recorded by its message.
 * skip_current_directory() is called right after the entry it applies to. The cases cover
 * depth-first order with directories before their contents, and links below the base reported but
 * not followed while a linked base is entered. They also cover errors for a missing base, a
 * vanished directory and an unreadable directory, after which the walk goes on, and an 80-level
 * tree.
 */
#include "platform/walk.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

#include "support/temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;
namespace fs = std::filesystem;

struct Seen {
  std::vector<std::string> entries;  // "relative kind depth", in walk order
  std::vector<std::string> errors;
};

// Gives each EntryKind the short word used in the entry strings. The final return covers a value
// the switch does not name.
const char* kind_name(EntryKind kind) {
  switch (kind) {
    case EntryKind::Directory: return "dir";
    case EntryKind::File: return "file";
    case EntryKind::Symlink: return "link";
    case EntryKind::Other: return "other";
  }
  return "?";
}

// Walks `base`; `skip` names the relative directories whose contents are skipped.
Seen walk_all(const fs::path& root, const fs::path& base, const std::vector<std::string>& skip = {}) {
  Seen seen;
  DirectoryWalker walker(base);
  // next() returns an empty optional once the walk is over. Otherwise the variant holds an entry
  // or an error, and an error does not end the loop.
  while (auto event = walker.next()) {
    if (auto* error = std::get_if<WalkError>(&*event)) {
      seen.errors.push_back(error->message());
      continue;
    }
    const auto& entry = std::get<WalkEntry>(*event);
    // Paths are made relative to the tree's root, not to base, so the base itself shows as "base"
    // or "base-link". generic_string gives '/' separators on every platform.
    const std::string relative = entry.path.lexically_relative(root).generic_string();
    seen.entries.push_back(fmt::format("{} {} {}", relative, kind_name(entry.kind), entry.depth));
    // Skipping is asked for after the directory's own entry is recorded, so the directory still
    // appears but nothing below it does.
    if (std::find(skip.begin(), skip.end(), relative) != skip.end()) walker.skip_current_directory();
  }
  return seen;
}

// Returns the index of the first entry starting with prefix. If none matches, it records a failure
// and returns entries.size(), which is past every real index.
std::size_t index_of(const std::vector<std::string>& entries, std::string_view prefix) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].starts_with(prefix)) return i;
  }
  ADD_FAILURE() << "not walked: " << prefix;
  return entries.size();
}

TEST(Walk, YieldsEveryEntryWithDirectoriesBeforeTheirContents) {
  TempRepo tree;
  tree.write("base/a.txt");
  tree.write("base/d/b.txt");
  tree.write("base/d/e/c.txt");
  tree.mkdir("base/empty");
  Seen seen = walk_all(tree.root(), tree.root() / "base");
  EXPECT_TRUE(seen.errors.empty());
  // Seven entries: base, a.txt, d, d/b.txt, d/e, d/e/c.txt and empty. Depth counts levels below
  // base, so base is 0 and c.txt is 3.
  ASSERT_EQ(seen.entries.size(), 7u);
  EXPECT_EQ(seen.entries[0], "base dir 0");
  for (const char* expected : {"base/a.txt file 1", "base/d dir 1", "base/d/b.txt file 2",
                               "base/d/e dir 2", "base/d/e/c.txt file 3", "base/empty dir 1"}) {
    index_of(seen.entries, expected);
  }
  EXPECT_LT(index_of(seen.entries, "base/d dir"), index_of(seen.entries, "base/d/b.txt"));
  EXPECT_LT(index_of(seen.entries, "base/d/e dir"), index_of(seen.entries, "base/d/e/c.txt"));
  // Depth first: the contents of d come right after d, before any sibling of d.
  const std::size_t d = index_of(seen.entries, "base/d dir");
  // d's three descendants, b.txt, e and e/c.txt, must fill positions d+1 to d+3.
  for (std::size_t i = d + 1; i < d + 4; ++i) EXPECT_TRUE(seen.entries[i].starts_with("base/d/"));
}

TEST(Walk, SkippedDirectoryIsYieldedButNotEntered) {
  TempRepo tree;
  tree.write("base/skip/x.txt");
  tree.write("base/keep/y.txt");
  Seen seen = walk_all(tree.root(), tree.root() / "base", {"base/skip"});
  // Sorting makes the check independent of the order in which siblings come; skip/x.txt must be
  // missing.
  std::sort(seen.entries.begin(), seen.entries.end());
  EXPECT_EQ(seen.entries, (std::vector<std::string>{"base dir 0", "base/keep dir 1",
                                                    "base/keep/y.txt file 2", "base/skip dir 1"}));
}

TEST(Walk, LinksBelowTheBaseAreNotFollowedButALinkedBaseIsEntered) {
  TempRepo tree;
  tree.write("real/f.txt");
  tree.symlink("../real", "real/loop");  // a loop, were links followed
  tree.symlink("f.txt", "real/file-link");
  tree.symlink("missing", "real/dangling");
  tree.symlink("real", "base-link");
  // base-link points to real. It is entered and reported as a dir at depth 0, while loop,
  // file-link and dangling below it are reported as links with no error, so the loop back to real
  // is never followed.
  Seen seen = walk_all(tree.root(), tree.root() / "base-link");
  std::sort(seen.entries.begin(), seen.entries.end());
  EXPECT_TRUE(seen.errors.empty());
  EXPECT_EQ(seen.entries,
            (std::vector<std::string>{"base-link dir 0", "base-link/dangling link 1",
                                      "base-link/f.txt file 1", "base-link/file-link link 1",
                                      "base-link/loop link 1"}));
}

TEST(Walk, BaseThatIsAFileOrALinkToOneIsYieldedAlone) {
  TempRepo tree;
  tree.write("one.md");
  tree.symlink("one.md", "link.md");
  EXPECT_EQ(walk_all(tree.root(), tree.root() / "one.md").entries,
            std::vector<std::string>{"one.md file 0"});
  // At depth 0 a link to a file is reported as a link, while a link to a directory is entered.
  EXPECT_EQ(walk_all(tree.root(), tree.root() / "link.md").entries,
            std::vector<std::string>{"link.md link 0"});
}

TEST(Walk, MissingBaseIsAnErrorNamingIt) {
  TempRepo tree;
  Seen seen = walk_all(tree.root(), tree.root() / "nope");
  EXPECT_TRUE(seen.entries.empty());
  EXPECT_EQ(seen.errors,
            std::vector<std::string>{fmt::format(
                "IO error for operation on {}/nope: No such file or directory (os error 2)",
                tree.root().string())});
}

TEST(Walk, DirectoryThatCannotBeOpenedIsReportedAndTheWalkGoesOn) {
  TempRepo tree;
  tree.write("base/gone/x.txt");
  tree.write("base/z/after.txt");
  // The directory vanishes between being yielded and being opened.
  DirectoryWalker walker(tree.root() / "base");
  std::vector<std::string> errors;
  bool saw_after = false;
  while (auto event = walker.next()) {
    if (auto* error = std::get_if<WalkError>(&*event)) {
      errors.push_back(error->message());
      continue;
    }
    const auto& entry = std::get<WalkEntry>(*event);
    // Removing "gone" after it is yielded but before it is opened makes the open fail. The error
    // names the path, and the walk still reaches z/after.txt.
    if (entry.path.filename() == "gone") fs::remove_all(entry.path);
    if (entry.path.filename() == "after.txt") saw_after = true;
  }
  EXPECT_TRUE(saw_after);
  EXPECT_EQ(errors, std::vector<std::string>{fmt::format(
                        "IO error for operation on {}/base/gone: No such file or directory "
                        "(os error 2)",
                        tree.root().string())});
}

TEST(Walk, UnreadableDirectoryIsReportedAndTheWalkGoesOn) {
  // Directory permissions do not stop the root user, so the test is skipped where they would not
  // apply.
  if (!testing::permissions_apply()) GTEST_SKIP() << "permissions do not bind root";
  TempRepo tree;
  tree.write("base/locked/x.txt");
  tree.write("base/open/y.txt");
  fs::permissions(tree.root() / "base/locked", fs::perms::none);
  Seen seen = walk_all(tree.root(), tree.root() / "base");
  EXPECT_EQ(seen.errors, std::vector<std::string>{fmt::format(
                             "IO error for operation on {}/base/locked: Permission denied (os "
                             "error 13)",
                             tree.root().string())});
  index_of(seen.entries, "base/open/y.txt file 2");
}

TEST(Walk, DeepTreesDoNotRunOutOfDescriptors) {
  TempRepo tree;
  std::string deep = "base";
  for (int i = 0; i < 80; ++i) {
    deep += "/d";
    tree.write(deep + "/sibling.txt");
  }
  Seen seen = walk_all(tree.root(), tree.root() / "base");
  EXPECT_TRUE(seen.errors.empty());
  // The base plus 80 directories and 80 files gives 161 entries; the deepest sibling.txt sits at
  // depth 81.
  EXPECT_EQ(seen.entries.size(), 1u + 80u * 2u);
  index_of(seen.entries, deep + "/sibling.txt file 81");
}

}  // namespace
}  // namespace quorvane
