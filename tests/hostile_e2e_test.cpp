// Hostile repositories: link loops, unreadable directories, huge and odd files.
// Each must end in the documented report and status, never a crash or a hang.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace quorvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifest =
    "[[requirements]]\nid = \"REQ-A\"\nrequired_stages = [\"impl\"]\n";

const std::string kCovered =
    "1 requirements: 1 complete, 0 incomplete, 0 findings\n"
    "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n";

const std::string kUncovered =
    "1 requirements: 0 complete, 1 incomplete, 1 findings\n"
    "  [--] REQ-A  required: [impl]  stages: -doc -impl -unit -int\n"
    "\n"
    "Findings:\n"
    "  [must] missing_stage REQ-A stage=impl \u2014 Requirement is missing implementation "
    "evidence\n";

const std::string kNotJudgedNote =
    "\nnote: 1 tag-carrying file(s) not placement-judged (no grammar for the language, or the "
    "parse recovered from errors)\n";

std::string repeated_sum(std::size_t terms) {
  std::string sum = "1";
  sum.reserve(terms * 4);
  for (std::size_t i = 1; i < terms; ++i) sum += " + 1";
  return sum;
}

std::string repeated(std::string_view line, std::size_t count) {
  std::string text;
  text.reserve(line.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

std::string yaml_lines(std::size_t count) {
  std::string text = "# [impl->REQ-A]\n";
  for (std::size_t i = 0; i < count; ++i) text += "key" + std::to_string(i) + ": value\n";
  return text;
}

struct HostileCase {
  std::string name;
  std::vector<FixtureFile> files;
  std::string out;
};

// Every case runs once as a plain tree (directory walk) and once as a git
// repository (git listing); both must give the same report.
TEST(HostileRepositories, HugeAndOddFilesGiveTheDocumentedReport) {
  const std::vector<HostileCase> cases = {
      {"50 MB single-line file with a tag on a declaration",
       {{"big.js", "let s = \"" + std::string(50'000'000, 'x') + "\"; // [impl->REQ-A]"}},
       kCovered},
      {"file of NUL bytes with a source extension",
       {{"zeros.c", std::string(1'000'000, '\0')}},
       kUncovered},
      {"1,000,000-term expression in a tagged function",
       {{"expr.py", "# [impl->REQ-A]\ndef f():\n    return " + repeated_sum(1'000'000) + "\n"}},
       kCovered},
      // The YAML grammar gives up on rows past 32,767, so such a file is counted
      // as not placement-judged; its tag is still evidence.
      {"YAML file over 32,768 lines", {{"big.yml", yaml_lines(40'000)}}, kCovered + kNotJudgedNote},
      {"YAML file just under the limit", {{"ok.yml", yaml_lines(32'000)}}, kCovered},
      {"Python file with 100 KB of comment lines, then a tagged function",
       {{"notes.py",
         "x = 1\n" + repeated("# a note\n", 12'500) + "# [impl->REQ-A]\ndef f():\n    pass\n"}},
       kCovered},
      // The shell grammar recovers from the NUL bytes position by position;
      // the tag above the function is evidence, the file is not judged.
      {"shell file with a tagged function, then 100 KB of NUL bytes",
       {{"tail.sh", "# [impl->REQ-A]\nf() { :; }\n" + std::string(100'000, '\0')}},
       kCovered + kNotJudgedNote},
  };
  for (bool git : {false, true}) {
    for (const HostileCase& c : cases) {
      SCOPED_TRACE(c.name + (git ? " (git)" : " (walk)"));
      std::vector<FixtureFile> files = c.files;
      files.push_back({"quorvane.toml", kManifest});
      TempRepo repo(files, git);
      const RunResult result = repo.run({"list"});
      EXPECT_EQ(result.out, c.out);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 0);
    }
  }
}

TEST(HostileRepositories, SymbolicLinkLoopsAreNotFollowed) {
  for (bool git : {false, true}) {
    SCOPED_TRACE(git ? "git" : "walk");
    TempRepo repo({{"quorvane.toml", kManifest}, {"src/lib.rs", "// [impl->REQ-A]\nfn f() {}\n"}});
    fs::create_symlink("..", repo.root() / "src/up");        // a loop back to the root
    fs::create_symlink("self.rs", repo.root() / "self.rs");  // a link to itself
    fs::create_symlink("b.rs", repo.root() / "a.rs");        // two links in a cycle
    fs::create_symlink("a.rs", repo.root() / "b.rs");
    if (git) {
      repo.git_init();
      repo.commit_all();
    }
    const RunResult result = repo.run({"list"});
    EXPECT_EQ(result.out, kCovered);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

TEST(HostileRepositories, UnreadableDirectoryIsAScanError) {
  TempRepo repo({{"quorvane.toml", kManifest},
                 {"src/lib.rs", "// [impl->REQ-A]\nfn f() {}\n"},
                 {"secret/hidden.rs", "// [impl->REQ-A]\nfn g() {}\n"}});
  fs::permissions(repo.root() / "secret", fs::perms::none);
  // Root reads any directory; drop the capabilities that allow it so the
  // permission bits count as they do for everyone else.
  std::vector<std::string> argv = {QUORVANE_BIN, "list"};
  if (::geteuid() == 0) {
    argv.insert(argv.begin(),
                {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"});
  }
  SpawnOptions options;
  options.cwd = repo.root();
  options.env = repo.environment();
  const RunResult result = run_process(argv, options);
  fs::permissions(repo.root() / "secret", fs::perms::owner_all);
  EXPECT_EQ(result.out,
            "1 requirements: 1 complete, 0 incomplete, 1 findings\n"
            "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n"
            "\n"
            "Findings:\n"
            "  [must] scan_error secret \u2014 IO error for operation on " +
                (repo.root() / "." / "secret").string() +
                ": Permission denied (os error 13)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(HostileRepositories, FileNameWithInvalidUtf8IsShownWithReplacementCharacters) {
  for (bool git : {false, true}) {
    SCOPED_TRACE(git ? "git" : "walk");
    TempRepo repo({{"quorvane.toml", kManifest}, {"\xff\xfe.rs", "// [impl->REQ-A]\nfn f() {}\n"}},
                  git);
    const RunResult result = repo.run({"trace", "REQ-A"});
    EXPECT_EQ(result.out,
              "REQ-A\n"
              "  required stages: [impl]\n"
              "  [--] doc (not required)\n"
              "  [OK] impl\n"
              "        \ufffd\ufffd.rs:1\n"
              "  [--] unit (not required)\n"
              "  [--] int (not required)\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

}  // namespace
}  // namespace quorvane::e2e
