// `--changed-since REF` on real git repositories: it means what `git diff REF`
// means (renames, ranges, the earlier manifest of a range), refuses what is
// not a commit, and leaves every file as it was, submodules' included.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/e2e.h"
#include "manifest/manifest.h"
#include "support/manifest_builders.h"
#include "support/prompt_texts.h"
#include "trace/trace.h"

namespace quorvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifest = R"([[requirements]]
id = "REQ-LOGIN"
title = "Users can log in"
required_stages = ["impl", "unit"]
)";

constexpr const char* kApp = R"(# [impl->REQ-LOGIN]
def login(user, password):
    if not user:
        return False
    if not password:
        return False
    return check(user, password)
)";

// kApp with a tagged function appended: the new tag is on line 10.
constexpr const char* kAppWithLogout = R"(# [impl->REQ-LOGIN]
def login(user, password):
    if not user:
        return False
    if not password:
        return False
    return check(user, password)


# [impl->REQ-LOGIN]
def logout():
    return False
)";

constexpr const char* kTests = R"(# [unit->REQ-LOGIN]
def test_login():
    assert True
)";

std::vector<FixtureFile> fixture() {
  return {{"quorvane.toml", kManifest}, {"src/app.py", kApp}, {"tests/test_app.py", kTests}};
}

using Stages = std::map<std::string, std::vector<Evidence>>;

// The review report of REQ-LOGIN with just this evidence queued, each piece
// a line of the prompt in the order given.
std::string review_out(const Stages& stages) {
  std::string sections;
  std::size_t queued = 0;
  for (const auto& [stage, evidence] : stages) {
    for (const Evidence& piece : evidence) {
      const auto& file = std::get<FileEvidence>(piece);
      sections += fmt::format("- {}  {}:{}\n", stage, file.path, file.line);
      ++queued;
    }
  }
  if (queued == 0) {
    return "Tag placement review: no deterministic findings.\n\n" + testing::placement_prompt(0, "");
  }
  return fmt::format("Tag placement review: no deterministic findings; {} tag placement{} queued "
                     "for agent review.\n\n",
                     queued, queued == 1 ? "" : "s") +
         testing::placement_prompt(queued, "### REQ-LOGIN \u2014 Users can log in\n" + sections + "\n");
}

void expect_run(const TempRepo& repo, const std::vector<std::string>& args,
                const std::string& out, const std::string& err = "", int status = 0,
                const SpawnOptions& options = {}) {
  std::string line;
  for (const std::string& arg : args) line += " " + arg;
  SCOPED_TRACE("quorvane" + line);
  const RunResult result = repo.run(args, options);
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.status, status);
}

TEST(ChangedSinceEndToEnd, RenamedFileCountsOnlyItsChangedLines) {
  TempRepo repo(fixture(), true);
  // The user's configuration must not turn rename detection off.
  repo.git({"config", "diff.renames", "false"});
  repo.git({"mv", "src/app.py", "src/auth.py"});
  expect_run(repo, {"review", "--changed-since", "HEAD"}, review_out({}));

  repo.write("src/auth.py", kAppWithLogout);
  expect_run(repo, {"review", "--changed-since", "HEAD"},
             review_out({{"impl", {FileEvidence{"src/auth.py", 10}}}}));

  repo.commit_all("rename");
  expect_run(repo, {"review", "--changed-since", "HEAD~1..HEAD"},
             review_out({{"impl", {FileEvidence{"src/auth.py", 10}}}}));
}

// The environment of the run: the repository's fixed one and more.
SpawnOptions with_environment(const TempRepo& repo, const std::vector<std::string>& more) {
  SpawnOptions options;
  options.env = repo.environment();
  options.env.insert(options.env.end(), more.begin(), more.end());
  return options;
}

// A module of its own per number, so that git pairs each moved file with
// its earlier self; with `logout` a tagged function is appended (its tag on
// line 10).
std::string login_module(int number, bool logout) {
  std::string text = fmt::format(
      "# [impl->REQ-LOGIN]\ndef login_{0}(user, password):\n    if not user:\n        return "
      "False\n    if not password:\n        return False\n    return check_{0}(user, password)\n",
      number);
  if (logout) {
    text += fmt::format("\n\n# [impl->REQ-LOGIN]\ndef logout_{}():\n    return False\n", number);
  }
  return text;
}

TEST(ChangedSinceEndToEnd, RenamesArePairedWhateverTheRenameLimit) {
  // Three files moved to new names and edited: past a rename limit of 1, git
  // would call them three new files, every tag in them changed.
  constexpr int kMoved = 3;
  struct Limit {
    const char* name;
    bool in_config;
  };
  for (const Limit limit : {Limit{"diff.renameLimit in .git/config", true},
                            Limit{"diff.renameLimit in GIT_CONFIG_PARAMETERS", false}}) {
    // A file git calls binary is compared again as text, with its new and
    // old names, which git must pair as well.
    for (const char* attributes : {"", "*.py -diff\n"}) {
      SCOPED_TRACE(fmt::format("{}, .gitattributes '{}'", limit.name, attributes));
      std::vector<FixtureFile> files = {{"quorvane.toml", kManifest},
                                        {".gitattributes", attributes}};
      for (int i = 1; i <= kMoved; ++i) {
        files.push_back({fmt::format("src/login_{}.py", i), login_module(i, false)});
      }
      TempRepo repo(files, true);
      if (limit.in_config) repo.git({"config", "diff.renameLimit", "1"});
      const SpawnOptions options =
          limit.in_config
              ? SpawnOptions{}
              : with_environment(repo, {"GIT_CONFIG_PARAMETERS='diff.renamelimit'='1'"});
      std::vector<Evidence> logouts;
      repo.mkdir("lib");
      for (int i = 1; i <= kMoved; ++i) {
        repo.git({"mv", fmt::format("src/login_{}.py", i), fmt::format("lib/session_{}.py", i)});
        repo.write(fmt::format("lib/session_{}.py", i), login_module(i, true));
        logouts.push_back(FileEvidence{fmt::format("lib/session_{}.py", i), 10});
      }
      const std::string expected = review_out({{"impl", logouts}});
      expect_run(repo, {"review", "--changed-since", "HEAD"}, expected, "", 0, options);
      repo.commit_all("move and edit");
      expect_run(repo, {"review", "--changed-since", "HEAD~1..HEAD"}, expected, "", 0, options);
    }
  }
}

// main:    C1 -- C3 (drops the tag line of the tests)
//             \__
// feature:       C2 (adds a tagged function to the app), checked out
void branch_history(TempRepo& repo) {
  repo.git({"checkout", "-q", "-b", "feature"});
  repo.write("src/app.py", kAppWithLogout);
  repo.commit_all("feature");
  repo.git({"checkout", "-q", "main"});
  repo.write("tests/test_app.py", "def test_login():\n    assert True\n");
  repo.commit_all("main");
  repo.git({"checkout", "-q", "feature"});
}

TEST(ChangedSinceEndToEnd, RangesCompareTwoTrees) {
  TempRepo repo(fixture(), true);
  branch_history(repo);
  const Stages feature_only = {{"impl", {FileEvidence{"src/app.py", 10}}}};
  // From main's tree to the feature's, the tag line main dropped comes back.
  const Stages both_trees = {{"impl", {FileEvidence{"src/app.py", 10}}},
                             {"unit", {FileEvidence{"tests/test_app.py", 1}}}};
  const std::vector<std::pair<std::string, Stages>> rows = {
      {"main...HEAD", feature_only}, {"main...feature", feature_only},
      {"main...", feature_only},     {"main..HEAD", both_trees},
      {"main..", both_trees},        {"HEAD~1..HEAD", feature_only},
      {"HEAD..main", {}},            {"feature..main", {}},
  };
  for (const auto& [revision, stages] : rows) {
    expect_run(repo, {"review", "--changed-since", revision}, review_out(stages));
  }

  // A range compares commits; the working tree's own change is not in it.
  repo.write("tests/test_app.py",
             std::string(kTests) + "# [unit->REQ-LOGIN]\ndef test_logout():\n    assert True\n");
  expect_run(repo, {"review", "--changed-since", "main...HEAD"}, review_out(feature_only));
  expect_run(repo, {"review", "--changed-since", "HEAD"},
             review_out({{"unit", {FileEvidence{"tests/test_app.py", 4}}}}));
}

using testing::requirement;

// The lint report with these requirements queued, each with stage doc.
std::string lint_out(const std::vector<Requirement>& requirements) {
  std::string sections;
  for (const Requirement& r : requirements) {
    sections += fmt::format("### {}\n- Title: {}\n- Required stages: doc\n\n", r.id, *r.title);
  }
  return fmt::format("Requirement quality: no deterministic findings; {} requirements queued for "
                     "agent review.\n\n",
                     requirements.size()) +
         testing::quality_prompt(requirements.size(), sections);
}

std::string manifest_text(const std::vector<Requirement>& requirements) {
  std::string text;
  for (const Requirement& r : requirements) {
    text += fmt::format("[[requirements]]\nid = \"{}\"\ntitle = \"{}\"\nrequired_stages = "
                        "[\"doc\"]\n\n",
                        r.id, *r.title);
  }
  return text;
}

TEST(ChangedSinceEndToEnd, LintTakesTheEarlierManifestAtTheRangesBase) {
  const Requirement keep = requirement("REQ-KEEP", "Keep this title as it is", {"doc"});
  const Requirement old_wording = requirement("REQ-RETITLE", "Old wording of the title", {"doc"});
  const Requirement new_wording = requirement("REQ-RETITLE", "New wording of the title", {"doc"});
  const Requirement added = requirement("REQ-NEW", "A brand new requirement here", {"doc"});
  TempRepo repo({{"quorvane.toml", manifest_text({keep, old_wording})}}, true);
  repo.git({"checkout", "-q", "-b", "feature"});
  repo.write("quorvane.toml", manifest_text({keep, new_wording, added}));
  repo.commit_all("feature");
  repo.git({"checkout", "-q", "main"});
  const Requirement kept_retitled = requirement("REQ-KEEP", "Keep this title as it was", {"doc"});
  repo.write("quorvane.toml", manifest_text({kept_retitled, old_wording}));
  repo.commit_all("main");
  repo.git({"checkout", "-q", "feature"});

  // The merge base still has REQ-KEEP's title as the feature has it.
  expect_run(repo, {"lint", "--changed-since", "main...HEAD"}, lint_out({new_wording, added}));
  // main's tip has retitled REQ-KEEP.
  expect_run(repo, {"lint", "--changed-since", "main..HEAD"},
             lint_out({keep, new_wording, added}));
}

TEST(ChangedSinceEndToEnd, RevisionsThatNameNoCommitFailBeforeAnyComparison) {
  TempRepo repo(fixture(), true);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"", "--changed-since '' does not name a commit: fatal: Not a valid object name"},
      {"HEAD:src", "--changed-since 'HEAD:src' does not name a commit"},
      {"HEAD^{tree}", "--changed-since 'HEAD^{tree}' does not name a commit"},
      {"no-such-rev",
       "--changed-since 'no-such-rev' does not name a commit: fatal: Not a valid object name "
       "no-such-rev"},
      // A revision shaped like an option stays a revision.
      {"--output=leak.txt",
       "--changed-since '--output=leak.txt' does not name a commit: fatal: Not a valid object "
       "name --output=leak.txt"},
      {"HEAD..HEAD:src", "--changed-since 'HEAD..HEAD:src': 'HEAD:src' does not name a commit"},
      {"nope...HEAD",
       "--changed-since 'nope...HEAD': 'nope' does not name a commit: fatal: Not a valid object "
       "name nope"},
      // A negated revision resolves to "^" and an id, which is no commit.
      {"^HEAD", "--changed-since '^HEAD' does not name a commit"},
      {"^HEAD..HEAD", "--changed-since '^HEAD..HEAD': '^HEAD' does not name a commit"},
      {"HEAD...^HEAD", "--changed-since 'HEAD...^HEAD': '^HEAD' does not name a commit"},
      {"HEAD^!",
       "--changed-since 'HEAD^!' does not name a commit: fatal: Not a valid object name HEAD^!"},
      // A range splits at its first "..": what follows is one side, whole.
      {"HEAD....HEAD",
       "--changed-since 'HEAD....HEAD': '.HEAD' does not name a commit: fatal: Not a valid "
       "object name .HEAD"},
      {"HEAD..HEAD...HEAD",
       "--changed-since 'HEAD..HEAD...HEAD': 'HEAD...HEAD' does not name a commit: fatal: Not a "
       "valid object name HEAD...HEAD"},
      // Where git gives up on a name, its reason is given, alone or as a side.
      {"HEAD@{5}",
       "--changed-since 'HEAD@{5}' does not name a commit: fatal: log for 'HEAD' only has 1 "
       "entries"},
      {"HEAD@{5}..HEAD",
       "--changed-since 'HEAD@{5}..HEAD': 'HEAD@{5}' does not name a commit: fatal: log for "
       "'HEAD' only has 1 entries"},
      {"HEAD...HEAD@{5}",
       "--changed-since 'HEAD...HEAD@{5}': 'HEAD@{5}' does not name a commit: fatal: log for "
       "'HEAD' only has 1 entries"},
      {"@{upstream}",
       "--changed-since '@{upstream}' does not name a commit: fatal: no upstream configured for "
       "branch 'main'"},
      // The message stays on one line.
      {"no\nsuch",
       "--changed-since 'no\\nsuch' does not name a commit: fatal: Not a valid object name "
       "no\\nsuch"},
  };
  for (const char* command : {"lint", "review"}) {
    for (const auto& [revision, message] : rows) {
      expect_run(repo, {command, "--changed-since=" + revision}, "",
                 "invalid argument: " + message + "\n", 2);
    }
  }
  EXPECT_FALSE(fs::exists(repo.root() / "leak.txt"));

  repo.git({"checkout", "-q", "--orphan", "other"});
  repo.commit_all("unrelated");
  expect_run(repo, {"review", "--changed-since", "main...other"}, "",
             "invalid argument: --changed-since 'main...other': 'main' and 'other' have no merge "
             "base\n",
             2);
}

// Base, then a feature commit that tags three more lines (5, 10 and 14 of the
// feature's file), then edits in the working tree around and on them.
constexpr const char* kBaseFile = R"(# [impl->REQ-LOGIN]
def one():
    return 1

def two():
    x = 2
    return x

def three():
    return 3

# [impl->REQ-LOGIN]
def four():
    return 4
)";

constexpr const char* kFeatureFile = R"(# [impl->REQ-LOGIN]
def one():
    return 1

# [impl->REQ-LOGIN]
def two():
    x = 2
    return x

# [impl->REQ-LOGIN]
def three():
    return 3

# [unit->REQ-LOGIN]
# [impl->REQ-LOGIN]
def four():
    return 4
)";

// Two lines inserted above the changed lines, two lines between them edited
// into one, the second changed line edited again and the third removed.
constexpr const char* kEditedFile = R"(import os

# [impl->REQ-LOGIN]
def one():
    return 1

# [impl->REQ-LOGIN]
def two():
    return 2

# [int->REQ-LOGIN]
def three():
    return 3

# [impl->REQ-LOGIN]
def four():
    return 4
)";

TEST(ChangedSinceEndToEnd, RangeLinesCountWhereTheyNowStandInTheWorkingTree) {
  TempRepo repo({{"quorvane.toml", kManifest}, {"src/app.py", kBaseFile}}, true);
  repo.git({"checkout", "-q", "-b", "feature"});
  repo.write("src/app.py", kFeatureFile);
  repo.commit_all("feature");
  // main moves on elsewhere, so that A..B and A...B compare different trees.
  repo.git({"checkout", "-q", "main"});
  repo.write("docs/notes.md", "Notes.\n");
  repo.commit_all("main");
  repo.git({"checkout", "-q", "feature"});

  const Stages committed = {
      {"impl", {FileEvidence{"src/app.py", 5}, FileEvidence{"src/app.py", 10}}},
      {"unit", {FileEvidence{"src/app.py", 14}}}};
  const Stages now = {{"impl", {FileEvidence{"src/app.py", 7}}},
                      {"int", {FileEvidence{"src/app.py", 11}}}};
  for (const char* revision : {"main..feature", "main...HEAD", "HEAD~1..HEAD"}) {
    repo.write("src/app.py", kFeatureFile);
    expect_run(repo, {"review", "--changed-since", revision}, review_out(committed));
    repo.write("src/app.py", kEditedFile);
    expect_run(repo, {"review", "--changed-since", revision}, review_out(now));
  }
  // Renamed in the working tree, the file keeps its changed lines.
  repo.git({"mv", "src/app.py", "src/auth.py"});
  expect_run(repo, {"review", "--changed-since", "main...HEAD"},
             review_out({{"impl", {FileEvidence{"src/auth.py", 7}}},
                         {"int", {FileEvidence{"src/auth.py", 11}}}}));
  // Removed from the working tree, it has none.
  repo.git({"rm", "-q", "-f", "src/auth.py"});
  expect_run(repo, {"review", "--changed-since", "main...HEAD"}, review_out({}));
}

TEST(ChangedSinceEndToEnd, PatchShapeIsTheSameWhateverGitsEnvironment) {
  TempRepo repo(fixture(), true);
  repo.git({"config", "diff.suppressBlankEmpty", "true"});
  const SpawnOptions options = with_environment(
      repo, {"GIT_DIFF_OPTS=--unified=3", "GIT_EXTERNAL_DIFF=false", "GIT_LITERAL_PATHSPECS=1",
             "GIT_ICASE_PATHSPECS=1"});
  const std::string logout = review_out({{"impl", {FileEvidence{"src/app.py", 10}}}});
  repo.write("src/app.py", kAppWithLogout);
  expect_run(repo, {"review", "--changed-since", "HEAD"}, logout, "", 0, options);
  repo.commit_all("logout");
  expect_run(repo, {"review", "--changed-since", "HEAD~1..HEAD"}, logout, "", 0, options);
  expect_run(repo, {"review", "--changed-since", "HEAD~1"}, logout, "", 0, options);
}

TEST(ChangedSinceEndToEnd, FilesGitCallsBinaryCountByTheirLines) {
  constexpr const char* kNative = "// [impl->REQ-LOGIN]\nint login(void) { return 0; }\n";
  // A NUL byte in a comment makes git call the file binary.
  const std::string with_nul = std::string("/* \0 */\n", 8) + kNative;
  const std::string logout = "\n// [impl->REQ-LOGIN]\nint logout(void) { return 0; }\n";
  struct Row {
    const char* name;
    std::vector<FixtureFile> files;
    std::string path;
    std::string changed;
    unsigned line;
  };
  const std::vector<Row> rows = {
      {"-diff attribute",
       {{".gitattributes", "*.py -diff\n"}},
       "src/app.py",
       kAppWithLogout,
       10},
      {"NUL byte", {{"src/native.c", with_nul}}, "src/native.c", with_nul + logout, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<FixtureFile> files = fixture();
    files.insert(files.end(), row.files.begin(), row.files.end());
    TempRepo repo(files, true);
    // A binary file the scan does not read stays binary.
    repo.write("logo.png", std::string("\x89PNG\0\0", 6));
    repo.commit_all("logo");
    repo.write("logo.png", std::string("\x89PNG\0\1", 6));
    repo.write(row.path, row.changed);
    const std::string expected = review_out({{"impl", {FileEvidence{row.path, row.line}}}});
    ASSERT_NE(repo.git({"diff", "HEAD", "--", row.path}).out.find("Binary files"),
              std::string::npos);
    expect_run(repo, {"review", "--changed-since", "HEAD"}, expected);
    repo.commit_all("changed");
    expect_run(repo, {"review", "--changed-since", "HEAD~1..HEAD"}, expected);
    // Edited again in the working tree (a line above it), the change moves down.
    repo.write(row.path, "// top\n" + row.changed);
    expect_run(repo, {"review", "--changed-since", "HEAD~1..HEAD"},
               review_out({{"impl", {FileEvidence{row.path, row.line + 1}}}}));
  }
}

TEST(ChangedSinceEndToEnd, RevisionFormsGitTakes) {
  TempRepo repo(fixture(), true);
  repo.write("src/app.py", kAppWithLogout);
  repo.commit_all("add logout");
  const std::string logout = review_out({{"impl", {FileEvidence{"src/app.py", 10}}}});
  // A search of commit messages, alone and as a side of a range.
  expect_run(repo, {"review", "--changed-since", ":/fixture"}, logout);
  expect_run(repo, {"review", "--changed-since", ":/fixture..:/add logout"}, logout);
  expect_run(repo, {"review", "--changed-since", ":/no such message"}, "",
             "invalid argument: --changed-since ':/no such message' does not name a commit: "
             "fatal: Not a valid object name :/no such message\n",
             2);

  // The ids of these two blobs both begin with 3cda32.
  repo.write("a.txt", "515\n");
  repo.write("b.txt", "5301\n");
  repo.git({"hash-object", "-w", "a.txt", "b.txt"});
  for (const char* command : {"review", "lint"}) {
    expect_run(repo, {command, "--changed-since", "3cda32"}, "",
               "invalid argument: --changed-since '3cda32' is ambiguous: the ids of 2 objects "
               "begin with 3cda32\n",
               2);
    expect_run(repo, {command, "--changed-since", "3cda32~1..HEAD"}, "",
               "invalid argument: --changed-since '3cda32~1..HEAD': '3cda32~1' is ambiguous: the "
               "ids of 2 objects begin with 3cda32\n",
               2);
  }
}

// Like git, "A..B" and "A...B" are a range only when both sides, split at the
// first "..", name objects; otherwise the whole text is one revision.
TEST(ChangedSinceEndToEnd, TextHoldingDotsIsOneRevisionUnlessBothSidesResolve) {
  TempRepo repo(fixture(), true);
  repo.commit_all("bump 1..2");
  repo.write("src/app.py", kAppWithLogout);
  repo.commit_all("add logout");
  const std::string logout = review_out({{"impl", {FileEvidence{"src/app.py", 10}}}});
  const std::string lint_unchanged =
      "Requirement quality: no deterministic findings.\n\n" + testing::quality_prompt(0, "");
  // ":/bump 1" names the commit, "2" nothing: the whole text searches the
  // commit messages for "bump 1..2".
  expect_run(repo, {"review", "--changed-since", ":/bump 1..2"}, logout);
  expect_run(repo, {"lint", "--changed-since", ":/bump 1..2"}, lint_unchanged);
  expect_run(repo, {"review", "--changed-since", ":/bump 1..2..HEAD"}, "",
             "invalid argument: --changed-since ':/bump 1..2..HEAD': '2..HEAD' does not name a "
             "commit: fatal: Not a valid object name 2..HEAD\n",
             2);
  // Both sides resolve: a range, empty sides standing for HEAD.
  const std::vector<std::pair<std::string, std::string>> ranges = {
      {":/bump 1..HEAD", logout}, {"HEAD~1..", logout}, {"..", review_out({})},
      {"...", review_out({})},    {"..HEAD~1", review_out({})},
  };
  for (const auto& [revision, out] : ranges) {
    expect_run(repo, {"review", "--changed-since", revision}, out);
  }
}

TEST(ChangedSinceEndToEnd, ShallowCloneSaysMoreHistoryIsNeeded) {
  TempRepo repo(fixture(), true);
  repo.git({"checkout", "-q", "-b", "feature"});
  repo.write("src/app.py", kAppWithLogout);
  repo.commit_all("feature");
  repo.git({"checkout", "-q", "main"});
  const std::string first = repo.git({"rev-parse", "HEAD"}).out.substr(0, 40);
  repo.write("tests/test_app.py", "def test_login():\n    assert True\n");
  repo.commit_all("main");
  TempRepo clone;
  clone.git({"clone", "-q", "--depth", "1", "--no-single-branch",
             "file://" + repo.root().string(), "."});
  clone.git({"checkout", "-q", "-b", "feature", "origin/feature"});
  const std::string advice =
      "; in this shallow clone, fetch the history it needs first (for example git fetch "
      "--unshallow)\n";
  for (const char* command : {"review", "lint"}) {
    expect_run(clone, {command, "--changed-since", "HEAD~1"}, "",
               "invalid argument: --changed-since 'HEAD~1' does not name a commit: fatal: Not a "
               "valid object name HEAD~1" + advice,
               2);
    expect_run(clone, {command, "--changed-since", "feature...main"}, "",
               "invalid argument: --changed-since 'feature...main': 'feature' and 'main' have no "
               "merge base" + advice,
               2);
    // A full id resolves whether or not the clone holds its object.
    expect_run(clone, {command, "--changed-since", first + "..main"}, "",
               "invalid argument: --changed-since '" + first + "..main': '" + first +
                   "' does not name a commit: fatal: git cat-file: could not get object info" +
                   advice,
               2);
  }
  // What the clone holds still compares.
  expect_run(clone, {"review", "--changed-since", "main..feature"},
             review_out({{"impl", {FileEvidence{"src/app.py", 10}}},
                         {"unit", {FileEvidence{"tests/test_app.py", 1}}}}));
}

// A git that speaks another language: every letter of its messages upper-cased,
// as a translation changes every word.
SpawnOptions translated_git(const TempRepo& repo) {
  const fs::path bin = repo.root().parent_path() / "translated-bin";
  fs::create_directories(bin);
  SpawnOptions options;
  options.env = repo.environment();
  std::ofstream(bin / "git") << "#!/bin/bash\nset -o pipefail\n{ " << options.env.front()
                             << " git \"$@\" 2>&1 1>&3 3>&- | tr a-z A-Z >&2; } 3>&1\n";
  fs::permissions(bin / "git", fs::perms::owner_all);
  options.env.front() = "PATH=" + bin.string() + ":" + options.env.front().substr(5);
  return options;
}

TEST(ChangedSinceEndToEnd, GitsWordsAreNeverRead) {
  TempRepo repo({{"src/app.py", kApp}}, true);
  repo.write("quorvane.toml", kManifest);
  repo.commit_all("manifest");
  const std::string all_new =
      "Requirement quality: no deterministic findings; 1 requirement queued for agent "
      "review.\n\n" +
      testing::quality_prompt(
          1, "### REQ-LOGIN\n- Title: Users can log in\n- Required stages: impl, unit\n\n");
  const std::vector<std::pair<std::string, SpawnOptions>> languages = {
      {"upper-cased messages", translated_git(repo)},
      {"German", with_environment(repo, {"LC_ALL=de_DE.UTF-8", "LANGUAGE=de"})},
  };
  for (const auto& [language, options] : languages) {
    SCOPED_TRACE(language);
    // The manifest did not exist at HEAD~1: every requirement is new.
    expect_run(repo, {"lint", "--changed-since", "HEAD~1"}, all_new, "", 0, options);
    expect_run(repo, {"lint", "--changed-since", "HEAD~1..HEAD"}, all_new, "", 0, options);
    expect_run(repo, {"review", "--changed-since", "HEAD~1"}, review_out({}), "", 0, options);
    // A refusal quotes git's reason in git's own words, whatever they are.
    SpawnOptions in_repo = options;
    in_repo.cwd = repo.root();
    const RunResult reason =
        testing::run_process({"sh", "-c", "git cat-file -t no-such-rev"}, in_repo);
    ASSERT_NE(reason.err, "");
    expect_run(repo, {"lint", "--changed-since", "no-such-rev"}, "",
               "invalid argument: --changed-since 'no-such-rev' does not name a commit: " +
                   reason.err,
               2, options);
  }
}

// Every file below `dir`, with its size.
std::map<std::string, std::uintmax_t> files_below(const fs::path& dir) {
  std::map<std::string, std::uintmax_t> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files[entry.path().string()] = entry.file_size();
  }
  return files;
}

TEST(ChangedSinceEndToEnd, PartialCloneFetchesNothing) {
  TempRepo repo(fixture(), true);
  repo.write("src/app.py", kAppWithLogout);
  repo.commit_all("logout");
  repo.git({"config", "uploadpack.allowfilter", "true"});
  TempRepo clone;
  clone.git({"clone", "-q", "--filter=blob:none", "file://" + repo.root().string(), "."});
  const auto objects = files_below(clone.root() / ".git/objects");
  for (const char* revision : {"HEAD~1..HEAD", "HEAD~1"}) {
    SCOPED_TRACE(revision);
    const RunResult result = clone.run({"review", "--changed-since", revision});
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("git diff-")) << result.err;
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(files_below(clone.root() / ".git/objects"), objects);
  }
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

long long mtime_ns(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) ADD_FAILURE() << "cannot stat " << path;
  return info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
}

TEST(ChangedSinceEndToEnd, SubmoduleIndexIsLeftAsItWas) {
  TempRepo library({{"lib.py", "# [impl->REQ-LOGIN]\ndef helper():\n    pass\n"}}, true);
  TempRepo repo(fixture(), true);
  repo.git({"-c", "protocol.file.allow=always", "submodule", "--quiet", "add",
            library.root().string(), "vendor/lib"});
  repo.commit_all("submodule");
  // A timestamp the submodule's index does not have: asking whether the
  // submodule is dirty would make git refresh that index and write it anew.
  fs::last_write_time(repo.root() / "vendor/lib/lib.py",
                      fs::last_write_time(repo.root() / "vendor/lib/lib.py") - std::chrono::hours(1));
  const fs::path index = repo.root() / ".git/modules/vendor/lib/index";
  const std::string bytes = file_bytes(index);
  const long long mtime = mtime_ns(index);
  const std::string lint_unchanged =
      "Requirement quality: no deterministic findings.\n\n" + testing::quality_prompt(0, "");
  const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
      {{"review", "--changed-since", "HEAD"}, review_out({})},
      {{"review", "--changed-since", "HEAD~1..HEAD"}, review_out({})},
      {{"lint", "--changed-since", "HEAD"}, lint_unchanged},
  };
  for (const auto& [args, out] : runs) {
    expect_run(repo, args, out);
    EXPECT_EQ(file_bytes(index), bytes) << args[2];
    EXPECT_EQ(mtime_ns(index), mtime) << args[2];
  }
}

TEST(ChangedSinceEndToEnd, FileSystemMonitorHookIsNeverStarted) {
  TempRepo repo(fixture(), true);
  const fs::path base = repo.root().parent_path();
  const fs::path hook = base / "fsmonitor-hook";
  const fs::path ran = base / "fsmonitor-ran";
  std::ofstream(hook) << "#!/bin/sh\necho \"$@\" >> '" << ran.string() << "'\n";
  fs::permissions(hook, fs::perms::owner_all);
  repo.write("src/app.py", kAppWithLogout);
  const std::string changed = review_out({{"impl", {FileEvidence{"src/app.py", 10}}}});

  repo.git({"config", "core.fsmonitor", hook.string()});
  repo.git({"ls-files"});
  ASSERT_TRUE(fs::exists(ran)) << "git itself starts the hook";
  fs::remove(ran);

  SpawnOptions from_environment;
  from_environment.env = repo.environment();
  from_environment.env.push_back("GIT_CONFIG_PARAMETERS='core.fsmonitor'='" + hook.string() + "'");
  for (const bool in_config : {true, false}) {
    SCOPED_TRACE(in_config ? "set in .git/config" : "set in GIT_CONFIG_PARAMETERS");
    if (!in_config) repo.git({"config", "--unset", "core.fsmonitor"});
    const SpawnOptions options = in_config ? SpawnOptions{} : from_environment;
    expect_run(repo, {"review", "--changed-since", "HEAD"}, changed, "", 0, options);
    expect_run(repo, {"review", "--changed-since", "HEAD..HEAD"}, review_out({}), "", 0, options);
    expect_run(repo, {"lint", "--changed-since", "HEAD"},
               "Requirement quality: no deterministic findings.\n\n" +
                   testing::quality_prompt(0, ""),
               "", 0, options);
    EXPECT_FALSE(fs::exists(ran));
  }
}

TEST(ChangedSinceEndToEnd, GitFailureNamesTheCommandRunAndHoldsGitsMessage) {
  TempRepo repo(fixture(), true);
  const std::string blob = repo.git({"rev-parse", "HEAD:src/app.py"}).out.substr(0, 40);
  repo.write("src/app.py", kAppWithLogout);

  // A git that stops at diff-index's arguments, as git does: a line of its
  // own, then the usage summary.
  const fs::path bin = repo.root().parent_path() / "bin";
  fs::create_directories(bin);
  const std::vector<std::string> environment = repo.environment();
  std::ofstream(bin / "git")
      << "#!/bin/sh\ncase \" $* \" in *\" diff-index \"*)\n"
         "  printf 'error: unknown switch `M'\"'\"'\\nusage: git diff-index [<options>] "
         "<tree-ish>\\n\\n    -p    generate patch\\n\\n' >&2\n  exit 129;;\nesac\n"
      << environment.front() << " exec git \"$@\"\n";
  fs::permissions(bin / "git", fs::perms::owner_all);
  SpawnOptions wrapped;
  wrapped.env = environment;
  wrapped.env.front() = "PATH=" + bin.string() + ":" + environment.front().substr(5);
  expect_run(repo, {"review", "--changed-since", "HEAD"}, "",
             "git diff-index failed: error: unknown switch `M'\n\n", 2, wrapped);

  // The blob of the committed file is gone, so the patch cannot be made.
  fs::remove(repo.root() / ".git/objects" / blob.substr(0, 2) / blob.substr(2));
  expect_run(repo, {"review", "--changed-since", "HEAD"}, "",
             "git diff-index failed: fatal: unable to read " + blob + "\n\n", 2);
}

}  // namespace
}  // namespace quorvane::e2e
