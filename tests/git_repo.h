// A throwaway git repository in a temporary directory, for tests that need
// real git history. Commits use a fixed identity and ignore the user's own
// git configuration.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace quorvane::testing {

class GitRepo {
 public:
  // mkdtemp fills in the XXXXXX of the pattern in place; if it fails, the test is marked failed
  // and the unfilled pattern is used as the directory.
  GitRepo() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-git-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary directory";
    dir_ = pattern;
    git({"init", "-q", "-b", "main"});
  }
  ~GitRepo() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // A copy would remove the same directory a second time.
  GitRepo(const GitRepo&) = delete;
  GitRepo& operator=(const GitRepo&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  void write(const std::filesystem::path& relative, const std::string& text) const {
    const std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode writes the text without newline translation.
    std::ofstream(path, std::ios::binary) << text;
  }

  // Runs git in the repository; a failure fails the test.
  std::string git(std::vector<std::string> arguments) const {
    // -C goes first so git works in the repository whatever the current directory is.
    arguments.insert(arguments.begin(), {"-C", dir_.string()});
    auto output = run_process("git", arguments, {std::nullopt, environment()});
    if (!output) {
      ADD_FAILURE() << output.error();
      return {};
    }
    // A nonzero exit fails the test but its stdout is still returned.
    if (!output->success()) ADD_FAILURE() << "git failed: " << output->stderr_text;
    return output->stdout_text;
  }

  // add -A stages deletions as well, and --allow-empty lets a commit succeed with nothing staged.
  void commit_all(const std::string& message = "commit") const {
    git({"add", "-A"});
    git({"commit", "-q", "--allow-empty", "-m", message});
  }

 private:
  // Pointing the global and system config at /dev/null keeps the user's settings out, and fixed
  // names and dates make commits independent of the machine.
  static std::vector<std::pair<std::string, std::string>> environment() {
    return {{"GIT_CONFIG_GLOBAL", "/dev/null"},   {"GIT_CONFIG_SYSTEM", "/dev/null"},
            {"GIT_AUTHOR_NAME", "Test"},          {"GIT_AUTHOR_EMAIL", "test@example.com"},
            {"GIT_COMMITTER_NAME", "Test"},       {"GIT_COMMITTER_EMAIL", "test@example.com"},
            {"GIT_AUTHOR_DATE", "2024-01-01T00:00:00Z"},
            {"GIT_COMMITTER_DATE", "2024-01-01T00:00:00Z"}};
  }

  std::filesystem::path dir_;
};

}  // namespace quorvane::testing
