/*
 * Unit tests of file selection: the path helpers relative_path, normalize_root and
 * path_under_root, then scan_repository run over TempRepo trees in walk mode and in git mode. The
 * scan() helper turns a ScanResult into sorted text lines, so each test compares plain string
 * vectors. The ScanFiles fixture sets git's environment once, before any of its tests. Tests that
 * cover git mode first scan as a walk, then call commit_all and clear git_off, so one tree is
 * checked in both modes.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan/scan_files.h"
#include "scan/scan_result.h"
#include "support/temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;
namespace fs = std::filesystem;

TEST(ScanFilesPaths, RelativePath) {
  // The cases show that "." segments and doubled slashes are dropped while ".." stays as text;
  // that a path equal to the root gives ""; that "/rx/y" only shares a text prefix with "/r" and
  // so comes back unchanged, as does any path outside the root; and that an invalid byte in the
  // name is replaced in the result.
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"/r", "/r/./docs/a.md", "docs/a.md"},
      {"/r", "/r/docs//a.md", "docs/a.md"},
      {"/r/", "/r/x", "x"},
      {"/r", "/r", ""},
      {"/r", "/r/.", ""},
      {"/r", "/r/a/../b/c.md", "a/../b/c.md"},
      {"/r", "/rx/y", "/rx/y"},
      {"/r", "/other/x", "/other/x"},
      {"/r", "/r/bad\xff.md", "bad\xef\xbf\xbd.md"},
  };
  for (const auto& [root, path, expected] : cases) {
    EXPECT_EQ(relative_path(root, path), expected) << root << " " << path;
  }
}

TEST(ScanFilesPaths, NormalizeRootAndPathUnderRoot) {
  // As the cases expect, a leading slash, "." and ".." segments and trailing slashes are all
  // dropped: "a/../b" gives "a/b", and both "." and ".." give the empty root.
  const std::pair<const char*, const char*> roots[] = {
      {".", ""},        {"", ""},           {"./src/", "src"}, {"src", "src"},
      {"a/../b", "a/b"}, {"/abs/x", "abs/x"}, {"..", ""},
  };
  for (const auto& [root, expected] : roots) EXPECT_EQ(normalize_root(root), expected) << root;

  // An empty root holds every listed path, a path equal to the root is not below it, and
  // "srcx/a.rs" is not below "src" because the match must end at a slash.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"src/a.rs", "", true},     {"src/a.rs", "src", true}, {"src", "src", false},
      {"srcx/a.rs", "src", false}, {"a.md", "src", false},    {"src/d/a.rs", "src/d", true},
  };
  for (const auto& [listed, root, expected] : cases) {
    EXPECT_EQ(path_under_root(listed, root), expected) << listed << " " << root;
  }
}

// The scan's records as comparable lines: tags and malformed sites sorted
// (walk order is the file system's own), unreadable records in order.
struct Summary {
  // Each entry has the form "path:line stage->id".
  std::vector<std::string> tags;
  std::vector<std::string> malformed;
  // Each entry has the form "path: message" and is kept in the scan's order, unsorted.
  std::vector<std::string> unreadable;
};

struct ScanArgs {
  // By default one root, ".", with git_off set, so scan(tree, {}) walks the whole tree.
  std::vector<std::string> roots{"."};
  std::vector<std::string> exclude;
  ExtensionMap extensions;
  bool git_off = true;
};

Summary scan(const TempRepo& tree, const ScanArgs& args) {
  // A fixed set of stages, so a tag with any other stage, such as spec, is malformed.
  const StageSet stages{"doc", "impl", "unit", "int"};
  const ScanResult result = scan_repository(tree.root(), args.roots, args.exclude,
                                            args.extensions, args.git_off, stages);
  Summary summary;
  for (const auto& t : result.tags) {
    summary.tags.push_back(fmt::format("{}:{} {}->{}", t.path, t.line, t.stage, t.id));
  }
  for (const auto& m : result.malformed) summary.malformed.push_back(fmt::format("{}:{}", m.path, m.line));
  for (const auto& u : result.unreadable) summary.unreadable.push_back(u.path + ": " + u.message);
  std::sort(summary.tags.begin(), summary.tags.end());
  std::sort(summary.malformed.begin(), summary.malformed.end());
  return summary;
}

using Texts = std::vector<std::string>;

// The git that the scan starts sees neither the machine's nor the user's
// configuration, and never a repository above the test's temporary directory.
class ScanFiles : public ::testing::Test {
 protected:
  // The variables are set with overwrite and stay set for the process, so every git child the scan
  // starts inherits them. The ceiling stops git from finding a repository above a tree that has
  // not been initialised, which is what the fallback tests rely on.
  static void SetUpTestSuite() {
    ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    ::setenv("GIT_CONFIG_SYSTEM", "/dev/null", 1);
    ::setenv("GIT_CEILING_DIRECTORIES", fs::temp_directory_path().c_str(), 1);
  }

  // Runs init before commit, so one call turns an existing walk tree into a repository holding
  // every file written so far.
  void commit_all(const TempRepo& tree) {
    tree.git_init();
    tree.commit_all();
  }
};

TEST_F(ScanFiles, WalkModeFindsTagsUnderRelativePathsWithoutDotPrefix) {
  TempRepo tree;
  tree.write("docs/a.md", "# A\n[doc->REQ-A]\n[doc -> REQ-A]\n");
  // The tag is still found on a line that ends in CRLF.
  tree.write("src/lib.rs", "fn f() {} // [impl->REQ-A]\r\n");
  tree.write("src/notes.txt", "[impl->REQ-N]");  // no language
  tree.write("api.proto", "// [unit->REQ-P]");
  ScanArgs args;
  // The key has no leading dot, unlike the manifest's ".Proto", and still maps api.proto to the
  // C-like comment style.
  args.extensions = {{"proto", ScanLanguage::CLike}};
  const Summary summary = scan(tree, args);
  EXPECT_EQ(summary.tags,
            (Texts{"api.proto:1 unit->REQ-P", "docs/a.md:2 doc->REQ-A", "src/lib.rs:1 impl->REQ-A"}));
  EXPECT_EQ(summary.malformed, Texts{"docs/a.md:3"});
  EXPECT_EQ(summary.unreadable, Texts{});
}

TEST_F(ScanFiles, OverlappingRootsScanEachFileOnce) {
  TempRepo tree;
  tree.write("src/a.rs", "// [impl->REQ-A]");
  tree.write("b.md", "[doc->REQ-B]");
  // The first pass walks the tree; the second commits it and scans in git mode. Both must drop the
  // duplicates that come from ".", "src" and "./src/".
  for (const bool git_off : {true, false}) {
    if (!git_off) commit_all(tree);
    ScanArgs args;
    args.roots = {".", "src", "./src/"};
    args.git_off = git_off;
    EXPECT_EQ(scan(tree, args).tags, (Texts{"b.md:1 doc->REQ-B", "src/a.rs:1 impl->REQ-A"}))
        << "git_off " << git_off;
  }
}

TEST_F(ScanFiles, InvalidUtf8ContentIsUnreadableOnlyWhenTheFileHasALanguage) {
  TempRepo tree;
  tree.write("bad.md", "[doc->REQ-A]\n\xff\xfe");
  tree.write("bad.bin", "\xff\xfe");
  const Summary summary = scan(tree, {});
  EXPECT_EQ(summary.tags, Texts{});
  EXPECT_EQ(summary.unreadable, Texts{"bad.md: stream did not contain valid UTF-8"});
}

TEST_F(ScanFiles, MissingWalkRootIsAnUnreadableRecord) {
  TempRepo tree;
  ScanArgs args;
  args.roots = {"nope"};
  // The message includes the absolute tree root, so the expectation is built from tree.root().
  EXPECT_EQ(scan(tree, args).unreadable,
            Texts{fmt::format("nope: IO error for operation on {}/nope: No such file or "
                              "directory (os error 2)",
                              tree.root().string())});
}

TEST_F(ScanFiles, UnreadableFileAndDirectoryInWalkMode) {
  if (!testing::permissions_apply()) GTEST_SKIP() << "permissions do not bind root";
  TempRepo tree;
  // write() returns the full path; for shut/x.md its parent_path() is the shut directory, which is
  // the one locked.
  fs::permissions(tree.write("locked.md", "[doc->REQ-A]"), fs::perms::none);
  fs::permissions(tree.write("shut/x.md").parent_path(), fs::perms::none);
  const Summary summary = scan(tree, {});
  // The walk's order is the file system's own, so each record is looked up rather than compared by
  // position.
  EXPECT_EQ(summary.unreadable.size(), 2u);
  EXPECT_NE(std::find(summary.unreadable.begin(), summary.unreadable.end(),
                      "locked.md: Permission denied (os error 13)"),
            summary.unreadable.end());
  EXPECT_NE(std::find(summary.unreadable.begin(), summary.unreadable.end(),
                      fmt::format("shut: IO error for operation on {}/./shut: Permission denied "
                                  "(os error 13)",
                                  tree.root().string())),
            summary.unreadable.end());
  // Two roots that name one place walk it twice; each problem counts once.
  ScanArgs twice;
  twice.roots = {".", "."};
  EXPECT_EQ(scan(tree, twice).unreadable, summary.unreadable);
}

TEST_F(ScanFiles, ExcludedDirectoryIsPrunedInWalkModeButOnlyMatchesFilesInGitMode) {
  TempRepo tree;
  tree.write("target/gen.rs", "// [impl->REQ-G]");
  tree.write("keep/a.rs", "// [impl->REQ-K]");
  tree.write("keep/skip.rs", "// [impl->REQ-S]");
  ScanArgs args;
  // In walk mode "target" prunes the whole directory, "*skip.rs" drops keep/skip.rs, and "[" is
  // ignored without failing the scan.
  args.exclude = {"target", "*skip.rs", "["};  // a pattern that does not compile is left out
  EXPECT_EQ(scan(tree, args).tags, Texts{"keep/a.rs:1 impl->REQ-K"});
  commit_all(tree);
  args.git_off = false;
  // In git mode "target" matches no listed file, so target/gen.rs comes back.
  EXPECT_EQ(scan(tree, args).tags, (Texts{"keep/a.rs:1 impl->REQ-K", "target/gen.rs:1 impl->REQ-G"}));
  args.exclude = {"target/*"};
  EXPECT_EQ(scan(tree, args).tags, (Texts{"keep/a.rs:1 impl->REQ-K", "keep/skip.rs:1 impl->REQ-S"}));
}

TEST_F(ScanFiles, SingleFileRootIsScannedByTheWalkOnly) {
  TempRepo tree;
  tree.write("one.md", "[doc->REQ-1]");
  ScanArgs args;
  args.roots = {"one.md"};
  EXPECT_EQ(scan(tree, args).tags, Texts{"one.md:1 doc->REQ-1"});
  commit_all(tree);
  args.git_off = false;
  // A root naming a file selects nothing from git's listing, which path_under_root agrees with,
  // since a path equal to its root is not below it.
  EXPECT_EQ(scan(tree, args).tags, Texts{});
}

TEST_F(ScanFiles, GitModeListsTrackedAndUntrackedButNotIgnoredOrDeletedFiles) {
  TempRepo tree;
  tree.write(".gitignore", "ignored.md\n");
  tree.write("tracked.md", "[doc->REQ-T]");
  tree.write("deleted.md", "[doc->REQ-D]");
  tree.write("real.md", "[doc->REQ-R]");
  tree.write("moved/in.md", "[doc->REQ-M]");
  tree.write("out/in.md", "");
  tree.write("deep/inner/in.md", "");
  commit_all(tree);
  fs::remove(tree.root() / "deleted.md");
  tree.write("untracked.md", "[doc->REQ-U]");
  tree.write("ignored.md", "[doc->REQ-I]");
  tree.symlink("real.md", "link.md");
  // The file name holds an invalid byte; both modes report it with that byte replaced.
  tree.write("bad\xff.md", "[doc->REQ-B]");
  // A tracked directory replaced by a link to a directory inside the
  // repository: the index still lists the file below the link.
  fs::rename(tree.root() / "moved", tree.root() / "kept");
  tree.symlink("kept", "moved");
  // Tracked directories replaced by links out of the repository, at the top
  // and below a directory that stays: what they lead to is not read.
  tree.write("../outside/in.md", "[doc->REQ-O]");
  fs::remove_all(tree.root() / "out");
  tree.symlink("../outside", "out");
  fs::remove_all(tree.root() / "deep/inner");
  // This link's target is absolute, unlike the relative "../outside" used for out.
  tree.symlink((tree.root().parent_path() / "outside").string(), "deep/inner");
  ScanArgs args;
  args.git_off = false;
  const Summary summary = scan(tree, args);
  // Git lists link.md and moved/in.md, and their content is read through the links. deleted.md and
  // ignored.md are missing, and out/in.md and deep/inner/in.md yield neither tags nor unreadable
  // records.
  EXPECT_EQ(summary.tags, (Texts{"bad\xef\xbf\xbd.md:1 doc->REQ-B", "kept/in.md:1 doc->REQ-M",
                                 "link.md:1 doc->REQ-R", "moved/in.md:1 doc->REQ-M",
                                 "real.md:1 doc->REQ-R", "tracked.md:1 doc->REQ-T",
                                 "untracked.md:1 doc->REQ-U"}));
  EXPECT_EQ(summary.unreadable, Texts{});
  // The walk passes over the links and keeps the ignored file.
  args.git_off = true;
  // This time link.md and moved/in.md are missing and ignored.md is present; kept/in.md is found
  // both ways as a real directory.
  EXPECT_EQ(scan(tree, args).tags, (Texts{"bad\xef\xbf\xbd.md:1 doc->REQ-B", "ignored.md:1 doc->REQ-I",
                                          "kept/in.md:1 doc->REQ-M", "real.md:1 doc->REQ-R",
                                          "tracked.md:1 doc->REQ-T", "untracked.md:1 doc->REQ-U"}));
}

// Listed paths that name no regular file are passed over without a record;
// a FIFO, behind a link or where a tracked file was, must not block the scan.
TEST_F(ScanFiles, GitModePassesOverListedPathsThatAreNoRegularFile) {
  TempRepo tree;
  // A directory named like a Markdown file, so the extension alone would select it.
  tree.mkdir("dir.md");
  ASSERT_EQ(::mkfifo((tree.root() / "pipe").c_str(), 0600), 0);
  tree.symlink("dir.md", "to_dir.md");
  tree.symlink("pipe", "to_pipe.md");
  tree.symlink("missing.md", "dangling.md");
  std::string big(300000, 'x');
  big += "\n<!-- [doc->REQ-BIG] -->\n";
  tree.write("big.md", big);
  tree.write("small.md", "[doc->REQ-S]");
  tree.write("was_file.md", "[doc->REQ-F]");
  commit_all(tree);
  fs::remove(tree.root() / "was_file.md");
  // was_file.md stays in the index but is now a FIFO; opening it for reading would wait for a
  // writer, so the test only finishes if such paths are passed over.
  ASSERT_EQ(::mkfifo((tree.root() / "was_file.md").c_str(), 0600), 0);
  ScanArgs args;
  args.git_off = false;
  const Summary summary = scan(tree, args);
  EXPECT_EQ(summary.tags, (Texts{"big.md:2 doc->REQ-BIG", "small.md:1 doc->REQ-S"}));
  EXPECT_EQ(summary.unreadable, Texts{});
}

TEST_F(ScanFiles, AnEmptyGitListingScansNothingAndAFailingGitFallsBackToTheWalk) {
  TempRepo tree;
  tree.write("a.md", "[doc->REQ-A]");
  ScanArgs args;
  args.git_off = false;
  // With git not turned off and no repository, the scan falls back to the walk and finds a.md.
  EXPECT_EQ(scan(tree, args).tags, Texts{"a.md:1 doc->REQ-A"});  // not a repository
  // "*" ignores every file, .gitignore included, and the repository has no commit, so git's
  // listing is empty. An empty listing scans nothing and does not fall back to the walk.
  tree.write(".gitignore", "*\n");
  tree.git_init();
  EXPECT_EQ(scan(tree, args).tags, Texts{});
}

}  // namespace
}  // namespace quorvane
