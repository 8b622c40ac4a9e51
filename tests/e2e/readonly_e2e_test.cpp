// quorvane never creates or changes a file: every subcommand, run in a
// read-only repository, leaves the whole tree (git's own directory included)
// exactly as it was.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

namespace fs = std::filesystem;

struct EntryState {
  fs::file_type type = fs::file_type::none;
  fs::perms perms = fs::perms::none;
  long long mtime_ns = 0;
  std::string content;  // file bytes, or a link's target
  bool operator==(const EntryState&) const = default;
};

long long mtime_ns(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return -1;
  return static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
}

std::map<std::string, EntryState> snapshot(const fs::path& root) {
  std::map<std::string, EntryState> entries;
  entries[""] = EntryState{fs::file_type::directory, fs::status(root).permissions(), mtime_ns(root), {}};
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = entry.symlink_status();
    EntryState state{status.type(), status.permissions(), mtime_ns(entry.path()), {}};
    if (status.type() == fs::file_type::regular) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      state.content = bytes.str();
    } else if (status.type() == fs::file_type::symlink) {
      state.content = fs::read_symlink(entry.path()).string();
    }
    entries[fs::relative(entry.path(), root).string()] = std::move(state);
  }
  return entries;
}

// The paths that were added, removed or changed between two snapshots.
std::vector<std::string> changed_paths(const std::map<std::string, EntryState>& before,
                                       const std::map<std::string, EntryState>& after) {
  std::vector<std::string> changed;
  for (const auto& [path, state] : before) {
    auto it = after.find(path);
    if (it == after.end()) changed.push_back("removed " + path);
    else if (!(it->second == state)) changed.push_back("changed " + path);
  }
  for (const auto& [path, state] : after) {
    if (!before.contains(path)) changed.push_back("created " + path);
  }
  return changed;
}

void make_read_only(const fs::path& root) {
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_symlink()) {
      fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write |
                                        fs::perms::others_write,
                      fs::perm_options::remove);
    }
  }
  fs::permissions(root, fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write |
                                            fs::perms::others_write));
}

void make_writable(const fs::path& root) {
  fs::permissions(root, fs::perms::owner_write, fs::perm_options::add);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  }
}

// Makes every tracked file as new as git's index, so that git cannot trust
// its cached file stats and compares the contents instead.
void make_index_racy(const fs::path& root) {
  const auto index_time = fs::last_write_time(root / ".git/index");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().string().find("/.git") == std::string::npos && entry.is_regular_file()) {
      fs::last_write_time(entry.path(), index_time);
    }
  }
}

constexpr const char* kManifest = R"([[requirements]]
id = "REQ-A"
title = "Users can log in with a password"
required_stages = ["doc", "impl", "unit"]

[[requirements]]
id = "REQ-B"
title = "TODO"
)";

TEST(ReadonlyEndToEnd, NoSubcommandCreatesOrChangesAFile) {
  TempRepo repo({{"quorvane.toml", kManifest},
                 {"src/login.rs", "// [impl->REQ-A]\nfn login() {}\n"},
                 {"tests/login_test.py", "# [unit->REQ-A]\ndef test_login():\n    pass\n"},
                 {"docs/login.md", "# Login\n\nHow to log in. [doc->REQ-A]\n"}},
                true);
  // Changes since the commit, so the revision comparisons have work to do.
  repo.write("src/login.rs", "// [impl->REQ-A]\nfn login() {}\n\n// [impl->REQ-B]\nfn logout() {}\n");
  repo.write("quorvane.toml", std::string(kManifest) + "\n[[requirements]]\nid = \"REQ-C\"\n");
  make_read_only(repo.root());
  auto before = snapshot(repo.root());

  const std::vector<std::vector<std::string>> commands = {
      {"list"},
      {"list", "--json", "--missing"},
      {"trace", "REQ-A"},
      {"trace", "REQ-A", "--json"},
      {"check"},
      {"check", "--json", "--fail-on", "could"},
      {"lint"},
      {"lint", "--json", "--changed-since", "HEAD"},
      {"review"},
      {"review", "--json", "--changed-since", "HEAD"},
      {"change", "compile", "REQ-A", "REQ-B"},
      {"change", "compile", "--json", "REQ-A"},
      {"trace", "REQ-NOPE"},
  };
  for (const auto& args : commands) {
    std::string line;
    for (const auto& arg : args) line += " " + arg;
    SCOPED_TRACE("quorvane" + line);
    const RunResult result = repo.run(args);
    EXPECT_NE(result.status, -1);
    EXPECT_LT(result.status, 128) << result.err;  // not killed by a signal
    // Compared command by command, so a failure names the command at fault.
    auto after = snapshot(repo.root());
    EXPECT_EQ(changed_paths(before, after), std::vector<std::string>{});
    before = std::move(after);
  }
  make_writable(repo.root());
}

// `git diff` would refresh .git/index when the work tree's files are as new as
// the index; the revision comparison must not let it.
TEST(ReadonlyEndToEnd, ReviewChangedSinceLeavesTheGitIndexUntouched) {
  TempRepo repo({{"quorvane.toml", kManifest}, {"src/login.rs", "// [impl->REQ-A]\nfn login() {}\n"}},
                true);
  repo.write("src/login.rs", "// [impl->REQ-A]\nfn login() {}\nfn logout() {}\n");
  make_index_racy(repo.root());
  const auto before = snapshot(repo.root());
  const RunResult result = repo.run({"review", "--changed-since", "HEAD"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(changed_paths(before, snapshot(repo.root())), std::vector<std::string>{});
}

}  // namespace
}  // namespace quorvane::e2e
