// The tests' one way of starting a program: the built quorvane binary, git
// and the wrappers some tests put in front of it (timeout, prlimit, setpriv).
// Unlike the program's own runner it feeds standard input, replaces the
// whole environment and can point standard output at a device.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::testing {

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
  // Put before the program's own argument vector, for example
  // {"timeout", "20"}.
  std::vector<std::string> wrapper;
};

// Runs `options.wrapper` followed by `argv` (the first word is the program;
// PATH is searched when it holds no `/`) with no shell in between.
RunResult run_process(const std::vector<std::string>& argv, const SpawnOptions& options);

}  // namespace quorvane::testing
