/*
 * Tests the diff and revision helpers against hand-written input and against real git.
 * parse_unified_diff turns patch text into per-file runs of new-side line numbers, LineSet holds
 * such runs merged, and parse_requirement_titles reads id and title pairs from manifest text. The
 * git-backed tests build history in a TempRepo, then check changed_lines_since, git_diff_patch,
 * git_show_file, changed_requirement_ids_since and the error text each gives.
 */
#include "commands/revision_comparison.h"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "manifest/requirement_titles.h"
#include "temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;
using Lines = std::map<std::string, std::set<std::uint64_t>>;

// Expands each inclusive run first..last into single lines, so a run {2,4} adds 2, 3 and 4; the
// ordered map and set make the comparison ignore the order of runs and files.
Lines sorted(const ChangedLines& changed) {
  Lines out;
  for (const auto& [path, lines] : changed) {
    for (const auto& [first, last] : lines.runs()) {
      for (std::uint64_t line = first; line <= last; ++line) out[path].insert(line);
    }
  }
  return out;
}

// Copies the ids into a std::set so a test checks only which ids are present, not their order.
std::set<std::string> sorted(const ChangedIds& ids) { return {ids.begin(), ids.end()}; }

struct DiffCase {
  const char* name;
  std::string diff;
  Lines expected;
};

TEST(GitDiff, ParseUnifiedDiffByCase) {
  const std::vector<DiffCase> cases = {
      {"empty diff", "", {}},
      {"new file of three lines",
       "diff --git a/n.txt b/n.txt\nnew file mode 100644\nindex 0000000..1111111\n"
       "--- /dev/null\n+++ b/n.txt\n@@ -0,0 +1,3 @@\n+a\n+b\n+c\n",
       {{"n.txt", {1, 2, 3}}}},
      {"removal-only hunk adds nothing",
       "--- a/f\n+++ b/f\n@@ -4,2 +3,0 @@\n-x\n-y\n", {}},
      {"each hunk sets its own start",
       "--- a/f\n+++ b/f\n@@ -2 +2 @@ fn x()\n-old\n+new\n@@ -10,0 +11,2 @@\n+p\n+q\n",
       {{"f", {2, 11, 12}}}},
      {"deleted file leaves no current file",
       "--- a/f\n+++ b/f\n@@ -1 +1 @@\n+k\n--- a/g\n+++ /dev/null\n@@ -1 +0,0 @@\n+z\n",
       {{"f", {1}}}},
      {"added lines before any file are dropped", "@@ -0,0 +1,2 @@\n+a\n+b\n", {}},
      {"non-numeric start sets zero, then counts on",
       "+++ b/f\n@@ -1 +x,3 @@\n+a\n+b\n+c\n", {{"f", {1, 2}}}},
      {"header without plus keeps the counter",
       "+++ b/f\n@@ -1 +5 @@\n+a\n@@ -9 @@\n+b\n", {{"f", {5, 6}}}},
      {"carriage returns and a missing final line end",
       "+++ b/f\r\n@@ -0,0 +7 @@\r\n+a\r\n\\ No newline at end of file", {{"f", {7}}}},
      {"a spaced path loses git's trailing tab",
       "--- a/my file.md\t\n+++ b/my file.md\t\n@@ -0,0 +1 @@\n+x\n", {{"my file.md", {1}}}},
      {"a quoted path is decoded",
       "+++ b/a.md\n@@ -0,0 +1 @@\n+x\n--- \"a/caf\\303\\251.md\"\n+++ \"b/caf\\303\\251.md\"\n"
       "@@ -0,0 +1,2 @@\n+y\n+z\n",
       {{"a.md", {1}}, {"caf\u00e9.md", {1, 2}}}},
      {"quoted escapes", "+++ \"b/t\\tq\\\"b\\\\.md\"\n@@ -0,0 +3 @@\n+x\n", {{"t\tq\"b\\.md", {3}}}},
      {"a quoted name that is not UTF-8 keeps its bytes",
       "+++ \"b/x\\233.rs\"\n@@ -0,0 +1 @@\n+x\n", {{"x\x9b.rs", {1}}}},
      {"added lines that look like file headers stay content of the hunk",
       "--- a/f\n+++ b/f\n@@ -3,2 +3,3 @@\n-old\n---- also old\n+++ b/g\n+--- x\n+y\n"
       "--- a/h\n+++ b/h\n@@ -0,0 +1 @@\n+z\n",
       {{"f", {3, 4, 5}}, {"h", {1}}}},
      {"context lines count on both sides",
       "+++ b/f\n@@ -3,4 +3,5 @@ def f():\n a\n-b\n+B\n+C\n c\n d\n@@ -20,0 +22 @@\n+e\n",
       {{"f", {4, 5, 22}}}},
      {"an empty line inside a hunk is a blank context line",
       "+++ b/f\n@@ -1,3 +1,3 @@\n\n-x\n+y\n z\n", {{"f", {2}}}},
      {"an unreadable or foreign new-side name ends the current file",
       "+++ b/a\n@@ -0,0 +1 @@\n+x\n+++ c/other\n@@ -0,0 +1 @@\n+y\n"
       "+++ \"b/broken\n@@ -0,0 +4 @@\n+z\n",
       {{"a", {1}}}},
  };
  // The hunk counts (2 old, 3 new) decide where a hunk ends, so "---- also old" and "+++ b/g" are
  // a removed and an added line, and only then does "--- a/h" start a file. A new side of
  // /dev/null, a prefix other than b/ or an unclosed quote leaves no current file, and the lines
  // after it are dropped.
  for (const DiffCase& c : cases) {
    EXPECT_EQ(sorted(parse_unified_diff(c.diff)), c.expected) << c.name;
  }
}

// Runs arrive unsorted, overlapping and touching: {1,3}, {4,4} and {5,6} join into {1,6}, {10,12}
// and {13,14} into {10,14}, and {18,25} swallows {20,20}. The run {0,0} and the reversed {9,7} add
// nothing, so 0, 7 and 9 stay out.
TEST(GitDiff, LineSetMergesRunsInAnyOrder) {
  LineSet lines;
  for (const auto& [first, last] : std::vector<LineSet::Run>{
           {10, 12}, {20, 20}, {1, 3}, {13, 14}, {5, 6}, {4, 4}, {18, 25}, {0, 0}, {9, 7}}) {
    lines.insert(first, last);
  }
  EXPECT_EQ(lines.runs(), (std::vector<LineSet::Run>{{1, 6}, {10, 14}, {18, 25}}));
  for (const std::uint64_t line : {1, 6, 10, 14, 18, 25}) EXPECT_TRUE(lines.contains(line)) << line;
  for (const std::uint64_t line : {0, 7, 9, 15, 17, 26}) EXPECT_FALSE(lines.contains(line)) << line;
}

struct TitlesCase {
  const char* name;
  std::string text;
  std::map<std::string, std::optional<std::string>> expected;
};

TEST(GitDiff, ParseRequirementTitlesByCase) {
  // Unknown keys such as priority are passed over, Title differs from title so REQ-B gets no
  // title, a repeated id keeps the later title, and in the array form the title is the second
  // element.
  const std::vector<TitlesCase> cases = {
      {"no requirements key", "[scan]\nroots = [\"src\"]\n", {}},
      {"tables, unknown keys passed over, later id wins",
       "[[requirements]]\nid = \"REQ-A\"\ntitle = \"One\"\npriority = 5\n"
       "[[requirements]]\nid = \"REQ-B\"\nTitle = \"ignored\"\n"
       "[[requirements]]\nid = \"REQ-A\"\ntitle = \"Two\"\n",
       {{"REQ-A", "Two"}, {"REQ-B", std::nullopt}}},
      {"array form read by position",
       "requirements = [[\"REQ-A\", \"Title A\", 3]]\n", {{"REQ-A", "Title A"}}},
  };
  for (const TitlesCase& c : cases) {
    auto titles = parse_requirement_titles(c.text);
    ASSERT_TRUE(titles) << c.name << ": " << titles.error();
    // Copied into a std::map so it compares with expected whatever container
    // parse_requirement_titles returns.
    EXPECT_EQ((std::map<std::string, std::optional<std::string>>(titles->begin(), titles->end())),
              c.expected)
        << c.name;
  }
}

TEST(GitDiff, ParseRequirementTitlesErrors) {
  // Each input must fail with the common prefix plus a piece of the underlying message; the
  // unclosed table header is only checked for a position.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"requirements = [\"REQ-A\"]\n", "expected struct Req"},
      {"requirements = [[\"REQ-A\"]]\n", "line 1, column 17: invalid length 1, expected struct Req with 2 elements"},
      {"[[requirements]]\ntitle = \"x\"\n", "missing field `id`"},
      {"[[requirements]]\nid = \"R\"\ntitle = 3\n", "expected a string"},
      {"requirements = 3\n", "expected a sequence"},
      {"[[requirements]\n", "line 1, column "},
  };
  for (const auto& [text, part] : cases) {
    auto titles = parse_requirement_titles(text);
    ASSERT_FALSE(titles) << text;
    EXPECT_TRUE(titles.error().starts_with("parse manifest at ref: ")) << titles.error();
    EXPECT_NE(titles.error().find(part), std::string::npos) << titles.error();
  }
}

TEST(GitDiff, ChangedLinesAgainstRealGit) {
  TempRepo repo;
  repo.git_init();
  repo.write("src/a.rs", "one\ntwo\nthree\n");
  repo.write("sub/b.rs", "x\n");
  repo.write("gone.txt", "bye\n");
  // Gives .md files a diff driver whose textconv is configured only later, to show it is not
  // applied.
  repo.write(".gitattributes", "*.md diff=shout\n");
  repo.commit_all();
  repo.write("src/a.rs", "one\nTWO\nthree\nfour\n");
  repo.write("sub/b.rs", "x\ny\n");
  repo.write("my file.md", "spaced\n");
  repo.write("caf\u00e9.md", "accent\nmore\n");
  std::filesystem::remove(repo.root() / "gone.txt");
  repo.git({"add", "-N", "."});  // new files show up in the diff once git knows them

  // Only the files asked about are keys.
  const WantedPaths wanted = {"src/a.rs", "sub/b.rs", "my file.md", "caf\u00e9.md", "gone.txt",
                              "src/other.rs"};
  const WantedPaths wanted_in_sub = {"b.rs"};
  auto changed = changed_lines_since(repo.root(), "HEAD", wanted);
  ASSERT_TRUE(changed) << changed.error();
  const Lines expected = {{"src/a.rs", {2, 4}},
                          {"sub/b.rs", {2}},
                          {"my file.md", {1}},
                          {"caf\u00e9.md", {1, 2}}};
  EXPECT_EQ(sorted(*changed), expected);
  auto fewer = changed_lines_since(repo.root(), "HEAD", {"sub/b.rs"});
  ASSERT_TRUE(fewer) << fewer.error();
  EXPECT_EQ(sorted(*fewer), (Lines{{"sub/b.rs", {2}}}));

  // Run from a subdirectory, paths are asked and reported relative to it.
  auto from_sub = changed_lines_since(repo.root() / "sub", "HEAD", wanted_in_sub);
  ASSERT_TRUE(from_sub) << from_sub.error();
  EXPECT_EQ(sorted(*from_sub), (Lines{{"b.rs", {2}}}));

  // The user's configuration must not change the diff the parser reads.
  repo.git({"config", "diff.noprefix", "true"});
  // With diff.noprefix above, each setting would change what git prints: no a/ and b/ prefixes, an
  // external diff program, paths relative to the current directory, and a textconv that drops each
  // .md file's first line.
  repo.git({"config", "diff.external", "false"});
  repo.git({"config", "diff.relative", "true"});
  repo.git({"config", "diff.shout.textconv", "sed 1d"});  // would shift every line
  auto with_config = changed_lines_since(repo.root(), "HEAD", wanted);
  ASSERT_TRUE(with_config) << with_config.error();
  EXPECT_EQ(sorted(*with_config), expected);
  auto sub_with_config = changed_lines_since(repo.root() / "sub", "HEAD", wanted_in_sub);
  ASSERT_TRUE(sub_with_config) << sub_with_config.error();
  EXPECT_EQ(sorted(*sub_with_config), (Lines{{"b.rs", {2}}}));
}

// The patch the parser reads is the one "git diff -M" prints for the same
// revision: one commit against the working tree, or either form of range.
TEST(GitDiff, PatchIsWhatGitDiffPrints) {
  // Feature renames loader.md to guide.md with a line added and edits a.rs, main edits a.rs
  // differently, and feature's working tree renames keep.md, edits a.rs, adds new.txt as
  // intent-to-add and deletes gone.txt.
  const std::string loader = "# Loader\n\nReads the files.\nThen checks them.\nThen stores them.\n";
  TempRepo repo;
  repo.git_init();
  repo.write("docs/loader.md", loader);
  repo.write("docs/keep.md", loader + "Kept.\n");
  repo.write("src/a.rs", "one\ntwo\nthree\n");
  repo.write("gone.txt", "bye\n");
  repo.commit_all("base");
  repo.git({"checkout", "-q", "-b", "feature"});
  repo.git({"mv", "docs/loader.md", "docs/guide.md"});
  repo.write("docs/guide.md", loader + "And reports them.\n");
  repo.write("src/a.rs", "one\nTWO\nthree\nfour\n");
  repo.commit_all("feature");
  repo.git({"checkout", "-q", "main"});
  repo.write("src/a.rs", "zero\none\ntwo\nthree\n");
  repo.commit_all("main");
  repo.git({"checkout", "-q", "feature"});
  repo.git({"mv", "docs/keep.md", "docs/moved.md"});
  repo.write("src/a.rs", "one\nTWO\n3\nfour\n");
  repo.write("new.txt", "fresh\n");
  repo.git({"add", "-N", "new.txt"});
  std::filesystem::remove(repo.root() / "gone.txt");

  for (const char* revision : {"main", "HEAD~1", "main..feature", "main..", "main...feature",
                               "main...", "HEAD~1..HEAD"}) {
    auto comparison = resolve_comparison(repo.root(), revision);
    ASSERT_TRUE(comparison) << revision << ": " << comparison.error();
    std::string patch;
    // The patch arrives in pieces through the callback; joined, they must equal git's output byte
    // for byte, so the empty path filter leaves every file in.
    Status read = git_diff_patch(repo.root(), *comparison, {},
                                 [&](std::string_view piece) { patch.append(piece); });
    ASSERT_TRUE(read) << revision << ": " << read.error();
    EXPECT_NE(patch, "") << revision;
    EXPECT_EQ(patch, repo.git({"diff", "-M", "--unified=0", "--no-color", revision}).out)
        << revision;
  }
}

TEST(GitDiff, RevisionsGitRejects) {
  TempRepo repo;
  repo.git_init();
  repo.write("a.txt", "a\n");
  repo.commit_all();

  // An unknown revision is reported in the command's own words, not git's.
  auto unknown = changed_lines_since(repo.root(), "no-such-rev", {});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(),
            "invalid argument: --changed-since 'no-such-rev' does not name a commit");

  // A revision that looks like an option stays a revision.
  auto option = changed_lines_since(repo.root(), "--output=written.txt", {});
  ASSERT_FALSE(option);
  EXPECT_EQ(option.error(),
            "invalid argument: --changed-since '--output=written.txt' does not name a commit");
  // Had the revision reached git as an option, git would have written this file.
  EXPECT_FALSE(std::filesystem::exists(repo.root() / "written.txt"));

  // An empty manifest lets changed_requirement_ids_since get past reading the current manifest,
  // which it does before resolving the revision.
  repo.write("quorvane.toml", "");
  auto ids = changed_requirement_ids_since(repo.root(), "--output=shown.txt");
  ASSERT_FALSE(ids);
  EXPECT_EQ(ids.error(),
            "invalid argument: --changed-since '--output=shown.txt' does not name a commit");
  EXPECT_FALSE(std::filesystem::exists(repo.root() / "shown.txt"));

  // The temporary directory is taken to lie outside any repository, so git's fatal message follows
  // the failed command.
  auto outside = changed_lines_since(std::filesystem::temp_directory_path(), "HEAD", {});
  ASSERT_FALSE(outside);
  EXPECT_TRUE(outside.error().starts_with("git rev-parse --verify HEAD failed: fatal: "))
      << outside.error();
}

TEST(GitDiff, ShowFileAtRevision) {
  TempRepo repo;
  repo.git_init();
  repo.write("sub/quorvane.toml", "old\n");
  repo.commit_all();
  repo.write("sub/quorvane.toml", "new\n");

  // The path is taken relative to the given directory, and the committed text is returned, not the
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

  // A revision git cannot read is an error carrying git's stderr after the failing ls-tree
  // command.
  auto bad = git_show_file(repo.root(), "bogus", "quorvane.toml");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "git ls-tree bogus failed: fatal: Not a valid object name bogus\n");
}

// Builds one [[requirements]] table per pair and leaves out the title line for nullopt; ids and
// titles go in unescaped.
std::string manifest(const std::vector<std::pair<std::string, std::optional<std::string>>>& reqs) {
  std::string text;
  for (const auto& [id, title] : reqs) {
    text += "[[requirements]]\nid = \"" + id + "\"\n";
    if (title) text += "title = \"" + *title + "\"\n";
  }
  return text;
}

TEST(GitDiff, ChangedRequirementIds) {
  TempRepo repo;
  repo.git_init();
  repo.write("quorvane.toml", manifest({{"REQ-SAME", "Same"},
                                        {"REQ-CASE", "Parse input"},
                                        {"REQ-SPACE", "Trim"},
                                        {"REQ-DROP", "Will lose title"},
                                        {"REQ-ADD", std::nullopt},
                                        {"REQ-GONE", "Removed later"}}) +
                                  "[[requirements]]\nid = \"REQ-OTHER\"\ntitle = \"Kept\"\n"
                                  "priority = \"must\"\n");
  repo.commit_all();
  repo.write("quorvane.toml", manifest({{"REQ-SAME", "Same"},
                                        {"REQ-CASE", "Parse Input"},
                                        {"REQ-SPACE", "Trim "},
                                        {"REQ-DROP", std::nullopt},
                                        {"REQ-ADD", "Now titled"},
                                        {"REQ-NEW", "Brand new"}}) +
                                  "[[requirements]]\nid = \"REQ-OTHER\"\ntitle = \"Kept\"\n"
                                  "priority = \"could\"\n");

  // Changed ids are those whose title differs: by case or a trailing space, by losing or gaining a
  // title, or by being new. REQ-SAME is equal, REQ-GONE no longer exists and REQ-OTHER differs
  // only in priority, so none is reported.
  auto changed = changed_requirement_ids_since(repo.root(), "HEAD");
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_EQ(sorted(*changed), (std::set<std::string>{"REQ-ADD", "REQ-CASE", "REQ-DROP",
                                                     "REQ-NEW", "REQ-SPACE"}));
}

TEST(GitDiff, ManifestMissingOrBrokenAtRevisionMakesAllChanged) {
  TempRepo repo;
  repo.git_init();
  repo.write("a.txt", "a\n");
  repo.commit_all("no manifest");
  repo.write("quorvane.toml", "[[requirements]\n");
  repo.commit_all("broken manifest");
  repo.write("quorvane.toml", manifest({{"REQ-A", "A title"}, {"REQ-B", std::nullopt}}));

  // HEAD~1 has no manifest and HEAD a broken one; either way every current requirement counts as
  // changed.
  for (const char* revision : {"HEAD~1", "HEAD"}) {
    auto changed = changed_requirement_ids_since(repo.root(), revision);
    ASSERT_TRUE(changed) << changed.error();
    EXPECT_EQ(sorted(*changed), (std::set<std::string>{"REQ-A", "REQ-B"})) << revision;
  }
}

TEST(GitDiff, CurrentManifestProblemsComeFirst) {
  TempRepo repo;
  repo.git_init();
  // With no manifest in the working tree, that error comes out even though the revision bogus
  // would also fail.
  auto absent = changed_requirement_ids_since(repo.root(), "bogus");
  ASSERT_FALSE(absent);
  EXPECT_TRUE(absent.error().starts_with("read current manifest: ")) << absent.error();

  repo.write("quorvane.toml", "requirements = [[\"REQ-A\"]]\n");
  auto broken = changed_requirement_ids_since(repo.root(), "bogus");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("parse manifest at ref: ")) << broken.error();

  // A byte that is not UTF-8 fails the reading of the file rather than its parsing.
  repo.write("quorvane.toml", "title = \"\xff\"\n");
  auto invalid = changed_requirement_ids_since(repo.root(), "bogus");
  ASSERT_FALSE(invalid);
  EXPECT_TRUE(invalid.error().starts_with("read current manifest: ")) << invalid.error();
}

}  // namespace
}  // namespace quorvane
