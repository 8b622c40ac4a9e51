// The tests' temporary repository: a fresh directory that fixture files are
// written into, optionally made a git repository, and removed again with
// everything in it when the object goes away.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace quorvane::testing {

struct FixtureFile {
  std::string path;  // relative to the repository root, with `/` separators
  std::string content;
};

// The repository is a directory of its own inside the temporary one, so a
// test has room for siblings (`../name`) that are cleaned up with it. Every
// process started from it sees a fixed environment: git ignores the user's
// and the system's configuration, HOME is the temporary directory, commits
// get a fixed identity and date, and no repository above it is found.
class TempRepo {
 public:
  TempRepo();
  explicit TempRepo(const std::vector<FixtureFile>& files, bool git = false);
  ~TempRepo();
  TempRepo(const TempRepo&) = delete;
  TempRepo& operator=(const TempRepo&) = delete;

  // The repository's canonical path, so paths the program reports match it.
  const std::filesystem::path& root() const { return root_; }

  // Writes `content` to the relative path, creating its directories, and
  // returns the full path.
  std::filesystem::path write(const std::string& path, const std::string& content = "") const;
  void write(const std::vector<FixtureFile>& files) const;
  std::filesystem::path mkdir(const std::string& path) const;
  void symlink(const std::string& target, const std::string& path) const;
  void remove(const std::string& path) const;

  // Runs quorvane in the repository root with exactly these arguments; the
  // root and environment() stand in for an empty cwd and env of `extra`.
  RunResult run(const std::vector<std::string>& args,
                const SpawnOptions& extra = SpawnOptions{}) const;

  // Runs git in the repository root; a failing git command fails the test.
  RunResult git(const std::vector<std::string>& args) const;
  void git_init() const;
  // Stages everything and commits it; returns the new commit's id.
  std::string commit_all(const std::string& message = "fixture") const;

  std::vector<std::string> environment() const;

 private:
  std::filesystem::path base_;  // the temporary directory
  std::filesystem::path root_;  // the repository inside it
};

// Permission bits do not stop the superuser (nor a process that holds
// CAP_DAC_OVERRIDE or CAP_DAC_READ_SEARCH), so tests of unreadable entries
// ask the kernel: they run only where a file of mode 000 cannot be opened.
// The test suite runs them as root with those capabilities dropped.
bool permissions_apply();

}  // namespace quorvane::testing
