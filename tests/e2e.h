// End-to-end harness: runs the built quorvane binary in a fresh temporary
// fixture repository and captures standard output, standard error and the
// exit status exactly.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::e2e {

struct FixtureFile {
  std::string path;  // relative to the repository root, with `/` separators
  std::string content;
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or 128 + signal when killed
};

// How to start a child process besides its argument vector.
struct SpawnOptions {
  std::filesystem::path cwd;
  std::vector<std::string> env;  // the complete environment, "NAME=value"
  std::string stdin_text;
  // Written over the child's standard output instead of a pipe (for example
  // "/dev/full"); `out` then stays empty.
  std::string stdout_path;
  // The child removes its working directory just before it starts the
  // program, so the program runs in a directory that no longer exists.
  bool remove_cwd_first = false;
};

// Runs `argv` (argv[0] is the program; PATH is searched when it holds no
// `/`) with no shell in between.
RunResult run_process(const std::vector<std::string>& argv, const SpawnOptions& options);

// A fresh temporary directory that is removed again when it goes away. Every
// process started from it sees a fixed environment: git ignores the user's
// and the system's configuration, HOME is the directory itself, commits get
// a fixed identity and date, and no repository above the directory is found.
class TempRepo {
 public:
  TempRepo();
  explicit TempRepo(const std::vector<FixtureFile>& files, bool git = false);
  ~TempRepo();
  TempRepo(const TempRepo&) = delete;
  TempRepo& operator=(const TempRepo&) = delete;

  const std::filesystem::path& root() const { return root_; }

  void write(const std::string& path, const std::string& content);
  void write(const std::vector<FixtureFile>& files);
  void remove(const std::string& path);

  // Runs quorvane in the repository root with exactly these arguments.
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

// One end-to-end case: a fixture, the arguments, and the exact expectations.
struct Case {
  std::string name;
  std::vector<FixtureFile> files;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status = 0;
  bool git = false;  // make the fixture a git repository with one commit
};

// Runs every case in its own fresh repository and compares all three
// results exactly, naming the case in any failure.
void expect_cases(const std::vector<Case>& cases);

}  // namespace quorvane::e2e
