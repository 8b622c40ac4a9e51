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

#include "e2e.h"
#include "commands/lint.h"
#include "manifest/manifest.h"
#include "commands/review.h"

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

// The committed starting tree for most tests here: the manifest, the app and its tests.
std::vector<FixtureFile> fixture() {
  return {{"quorvane.toml", kManifest}, {"src/app.py", kApp}, {"tests/test_app.py", kTests}};
}

using Stages = std::map<std::string, std::vector<Evidence>>;

// The review report of REQ-LOGIN with just this evidence queued.
std::string review_out(const Stages& stages) {
  // Builds the expected review output. With no stages nothing changed: there are no rows, and the
  // header has no queued clause.
  std::vector<RequirementReport> rows;
  std::size_t queued = 0;
  if (!stages.empty()) {
    RequirementReport row;
    row.id = "REQ-LOGIN";
    row.title = "Users can log in";
    for (const auto& [stage, evidence] : stages) {
      row.stages[stage].evidence = evidence;
      // queued counts evidence across all stages. Two items, as in both_trees, gives "2 tag
      // placements"; one gives "1 tag placement".
      queued += evidence.size();
    }
    rows.push_back(std::move(row));
  }
  const std::string head =
      queued == 0 ? "Tag placement review: no deterministic findings."
                  : fmt::format("Tag placement review: no deterministic findings; {} tag "
                                "placement{} queued for agent review.",
                                queued, queued == 1 ? "" : "s");
  // The prompt is rendered from the same rows, so the expectation follows the renderer's own
  // format.
  return head + "\n\n" + render_placement_prompt(rows);
}

// Runs the CLI in the repository and compares stdout, stderr and exit status exactly. The defaults
// expect empty stderr and status 0.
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

TEST(ChangedSince, RenamedFileCountsOnlyItsChangedLines) {
  TempRepo repo(fixture(), true);
  // The user's configuration must not turn rename detection off.
  repo.git({"config", "diff.renames", "false"});
  // The rename is staged with unchanged content, so comparing with HEAD must queue nothing: a pure
  // rename does not count its lines as new.
  repo.git({"mv", "src/app.py", "src/auth.py"});
  expect_run(repo, {"review", "--changed-since", "HEAD"}, review_out({}));

  repo.write("src/auth.py", kAppWithLogout);
  expect_run(repo, {"review", "--changed-since", "HEAD"},
             review_out({{"impl", {FileEvidence{"src/auth.py", 10}}}}));

  repo.commit_all("rename");
  expect_run(repo, {"review", "--changed-since", "HEAD~1..HEAD"},
             review_out({{"impl", {FileEvidence{"src/auth.py", 10}}}}));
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

TEST(ChangedSince, RangesCompareTwoTrees) {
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

// A requirement with a title and doc as its one required stage, matching what manifest_text
// writes.
Requirement req(std::string id, std::string title) {
  Requirement r;
  r.id = std::move(id);
  r.title = std::move(title);
  r.required_stages = {"doc"};
  return r;
}

// Expected lint output, with every given requirement queued for review and the prompt rendered
// from a manifest holding them.
std::string lint_out(std::vector<Requirement> requirements) {
  const std::size_t count = requirements.size();
  Manifest manifest;
  manifest.requirements = std::move(requirements);
  return fmt::format("Requirement quality: no deterministic findings; {} requirements queued for "
                     "agent review.\n\n",
                     count) +
         render_quality_prompt(manifest);
}

// Writes one TOML table per requirement. The title is dereferenced because req always sets it.
std::string manifest_text(const std::vector<Requirement>& requirements) {
  std::string text;
  for (const Requirement& r : requirements) {
    text += fmt::format("[[requirements]]\nid = \"{}\"\ntitle = \"{}\"\nrequired_stages = "
                        "[\"doc\"]\n\n",
                        r.id, *r.title);
  }
  return text;
}

// With three dots the base is the merge base, where REQ-KEEP's title matches the feature's, so
// only the retitled and added requirements are queued. With two dots the base is main's tip, where
// REQ-KEEP was retitled, so it counts as changed too.
TEST(ChangedSince, LintTakesTheEarlierManifestAtTheRangesBase) {
  const Requirement keep = req("REQ-KEEP", "Keep this title as it is");
  const Requirement old_wording = req("REQ-RETITLE", "Old wording of the title");
  const Requirement new_wording = req("REQ-RETITLE", "New wording of the title");
  const Requirement added = req("REQ-NEW", "A brand new requirement here");
  TempRepo repo({{"quorvane.toml", manifest_text({keep, old_wording})}}, true);
  repo.git({"checkout", "-q", "-b", "feature"});
  repo.write("quorvane.toml", manifest_text({keep, new_wording, added}));
  repo.commit_all("feature");
  repo.git({"checkout", "-q", "main"});
  repo.write("quorvane.toml",
             manifest_text({req("REQ-KEEP", "Keep this title as it was"), old_wording}));
  repo.commit_all("main");
  repo.git({"checkout", "-q", "feature"});

  // The merge base still has REQ-KEEP's title as the feature has it.
  expect_run(repo, {"lint", "--changed-since", "main...HEAD"}, lint_out({new_wording, added}));
  // main's tip has retitled REQ-KEEP.
  expect_run(repo, {"lint", "--changed-since", "main..HEAD"},
             lint_out({keep, new_wording, added}));
}

// Every revision must resolve to a commit before any diff runs. Empty names, tree paths, tree
// peels, unknown names and option-like strings all exit with status 2. For a range, the message
// names the side that failed.
TEST(ChangedSince, RevisionsThatNameNoCommitFailBeforeAnyComparison) {
  TempRepo repo(fixture(), true);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"", "--changed-since '' does not name a commit"},
      {"HEAD:src", "--changed-since 'HEAD:src' does not name a commit"},
      {"HEAD^{tree}", "--changed-since 'HEAD^{tree}' does not name a commit"},
      {"no-such-rev", "--changed-since 'no-such-rev' does not name a commit"},
      // A revision shaped like an option stays a revision.
      {"--output=leak.txt", "--changed-since '--output=leak.txt' does not name a commit"},
      {"HEAD..HEAD:src", "--changed-since 'HEAD..HEAD:src': 'HEAD:src' does not name a commit"},
      {"nope...HEAD", "--changed-since 'nope...HEAD': 'nope' does not name a commit"},
  };
  for (const char* command : {"lint", "review"}) {
    for (const auto& [revision, message] : rows) {
      expect_run(repo, {command, "--changed-since=" + revision}, "",
                 "invalid argument: " + message + "\n", 2);
    }
  }
  // No file named by the option-shaped revision was written.
  EXPECT_FALSE(fs::exists(repo.root() / "leak.txt"));

  // An orphan branch shares no history with main, so the three-dot range has no merge base and
  // fails with its own message.
  repo.git({"checkout", "-q", "--orphan", "other"});
  repo.commit_all("unrelated");
  expect_run(repo, {"review", "--changed-since", "main...other"}, "",
             "invalid argument: --changed-since 'main...other': 'main' and 'other' have no merge "
             "base\n",
             2);
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Uses nanosecond precision from st_mtim, so a rewrite within the same second still differs. If
// stat fails, the failure is recorded and the zeroed time is returned.
long long mtime_ns(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) ADD_FAILURE() << "cannot stat " << path;
  return info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
}

// Each run must leave the submodule's index with the same bytes and the same modification time.
TEST(ChangedSince, SubmoduleIndexIsLeftAsItWas) {
  TempRepo library({{"lib.py", "# [impl->REQ-LOGIN]\ndef helper():\n    pass\n"}}, true);
  TempRepo repo(fixture(), true);
  // Allowing the file protocol lets submodule add clone the local library repository.
  repo.git({"-c", "protocol.file.allow=always", "submodule", "--quiet", "add",
            library.root().string(), "vendor/lib"});
  repo.commit_all("submodule");
  // A timestamp the submodule's index does not have: asking whether the
  // submodule is dirty would make git refresh that index and write it anew.
  fs::last_write_time(repo.root() / "vendor/lib/lib.py",
                      fs::last_write_time(repo.root() / "vendor/lib/lib.py") - std::chrono::hours(1));
  // A submodule's index lives under the superproject's .git/modules directory.
  const fs::path index = repo.root() / ".git/modules/vendor/lib/index";
  const std::string bytes = file_bytes(index);
  const long long mtime = mtime_ns(index);
  // The manifest is unchanged since HEAD, so no requirement is queued.
  const std::string lint_unchanged =
      "Requirement quality: no deterministic findings.\n\n" + render_quality_prompt(Manifest{});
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

// The hook script appends its arguments to a marker file. A plain git command must create that
// file, but no CLI run may, whether the hook is set in config or in the environment.
TEST(ChangedSince, FileSystemMonitorHookIsNeverStarted) {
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
  // GIT_CONFIG_PARAMETERS takes quoted key=value pairs, so the hook is set without touching the
  // repository's config.
  from_environment.env.push_back("GIT_CONFIG_PARAMETERS='core.fsmonitor'='" + hook.string() + "'");
  for (const bool in_config : {true, false}) {
    SCOPED_TRACE(in_config ? "set in .git/config" : "set in GIT_CONFIG_PARAMETERS");
    // In the second pass only the environment names the hook.
    if (!in_config) repo.git({"config", "--unset", "core.fsmonitor"});
    const SpawnOptions options = in_config ? SpawnOptions{} : from_environment;
    expect_run(repo, {"review", "--changed-since", "HEAD"}, changed, "", 0, options);
    // An empty range compares HEAD with itself and queues nothing.
    expect_run(repo, {"review", "--changed-since", "HEAD..HEAD"}, review_out({}), "", 0, options);
    expect_run(repo, {"lint", "--changed-since", "HEAD"},
               "Requirement quality: no deterministic findings.\n\n" +
                   render_quality_prompt(Manifest{}),
               "", 0, options);
    EXPECT_FALSE(fs::exists(ran));
  }
}

TEST(ChangedSince, GitFailureNamesTheCommandRunAndHoldsGitsMessage) {
  TempRepo repo(fixture(), true);
  // rev-parse prints the blob id followed by a newline. The first 40 characters are the id alone.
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
  // substr(5) drops "PATH=", so the wrapper's directory is searched first.
  wrapped.env.front() = "PATH=" + bin.string() + ":" + environment.front().substr(5);
  // The error keeps git's error line and leaves out the usage summary that follows it. The CLI
  // exits with 2.
  expect_run(repo, {"review", "--changed-since", "HEAD"}, "",
             "git diff-index failed: error: unknown switch `M'\n\n", 2, wrapped);

  // The blob of the committed file is gone, so the patch cannot be made.
  fs::remove(repo.root() / ".git/objects" / blob.substr(0, 2) / blob.substr(2));
  // Here the real git fails, and its fatal line is passed through.
  expect_run(repo, {"review", "--changed-since", "HEAD"}, "",
             "git diff-index failed: fatal: unable to read " + blob + "\n\n", 2);
}

}  // namespace
}  // namespace quorvane::e2e
