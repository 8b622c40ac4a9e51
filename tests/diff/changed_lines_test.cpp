/*
 * Checks changed-line tracking in two ways: parse_unified_diff on hand-written unified diffs, one
 * case per edge of the format, and changed_lines_since against a real git repository with new,
 * edited, deleted, spaced and accented files. Both compare through sorted, which turns the result
 * into plain sets of line numbers per path. The real-git test also shows that only wanted paths
 * become keys and that the user's git configuration leaves the result as it was.
 */
#include "diff/changed_lines.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;
using Lines = std::map<std::string, std::set<std::uint64_t>>;

Lines sorted(const ChangedLines& changed) {
  Lines out;
  for (const auto& [path, lines] : changed) {
    for (const auto& [first, last] : lines.runs()) {
      for (std::uint64_t line = first; line <= last; ++line) out[path].insert(line);
    }
  }
  return out;
}

struct DiffCase {
  const char* name;
  std::string diff;
  Lines expected;
};

TEST(ChangedLines, ParseUnifiedDiffByCase) {
  // Line numbers follow the new side. In the context case the hunk starts at 3: the context line a
  // is 3, the removed b does not count, and B and C are 4 and 5. A header with no plus part, as in
  // @@ -9 @@, leaves the counter where it was, so b follows a at 6.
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
  for (const DiffCase& c : cases) {
    // The case name is streamed into the failure message, so a mismatch says which case broke.
    EXPECT_EQ(sorted(parse_unified_diff(c.diff)), c.expected) << c.name;
  }
}

TEST(ChangedLines, AgainstRealGit) {
  TempRepo repo;
  repo.git_init();
  repo.write("src/a.rs", "one\ntwo\nthree\n");
  repo.write("sub/b.rs", "x\n");
  repo.write("gone.txt", "bye\n");
  // Puts Markdown files under the shout diff driver, whose textconv is set further down to check
  // that it is not applied.
  repo.write(".gitattributes", "*.md diff=shout\n");
  repo.commit_all();
  repo.write("src/a.rs", "one\nTWO\nthree\nfour\n");
  repo.write("sub/b.rs", "x\ny\n");
  repo.write("my file.md", "spaced\n");
  repo.write("caf\u00e9.md", "accent\nmore\n");
  // gone.txt is deleted and src/other.rs is left untouched, so neither becomes a key although both
  // are wanted.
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

  // Run from the sub directory, both the wanted paths and the result keys are relative to it, so
  // the key is b.rs rather than sub/b.rs.
  auto from_sub = changed_lines_since(repo.root() / "sub", "HEAD", wanted_in_sub);
  ASSERT_TRUE(from_sub) << from_sub.error();
  EXPECT_EQ(sorted(*from_sub), (Lines{{"b.rs", {2}}}));

  // The user's configuration must not change the diff the parser reads.
  repo.git({"config", "diff.noprefix", "true"});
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

}  // namespace
}  // namespace quorvane
