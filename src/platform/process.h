// Running a child program to completion with its output captured.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace quorvane {

struct ProcessOptions {
  // Directory the child starts in; the parent's when absent.
  std::optional<std::filesystem::path> working_directory;
  // Set (or replaced) in the child's environment on top of the parent's.
  std::vector<std::pair<std::string, std::string>> extra_environment;
  // Left out of the child's environment.
  std::vector<std::string> removed_environment;
  // When set, standard output is handed to it piece by piece as it arrives
  // and stdout_text stays empty: a large output is never held whole.
  std::function<void(std::string_view)> on_stdout;
};

struct ProcessOutput {
  // The exit code when the child exited; absent when a signal ended it.
  std::optional<int> exit_code;
  int signal = 0;
  std::string stdout_text;
  std::string stderr_text;

  bool success() const { return exit_code == 0; }
};

// A child that start_process started and that runs while its parent goes
// on. finish() reads its output to the end and waits for it; a child dropped
// unfinished is stopped and waited for.
class StartedProcess {
 public:
  StartedProcess(StartedProcess&&) noexcept;
  StartedProcess& operator=(StartedProcess&&) = delete;
  ~StartedProcess();

  Result<ProcessOutput> finish();

 private:
  struct Child;
  explicit StartedProcess(std::unique_ptr<Child> child);
  friend Result<StartedProcess> start_process(const std::string&, const std::vector<std::string>&,
                                              const ProcessOptions&);

  std::unique_ptr<Child> child_;
};

// Starts `program` (looked up in PATH when it holds no "/") with exactly
// `arguments` after it, no shell, standard input from /dev/null, its output
// streams going to pipes. A program that cannot be started is an error value.
Result<StartedProcess> start_process(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const ProcessOptions& options = {});

// start_process, then finish: both output streams are captured whole (or
// standard output handed on piece by piece).
Result<ProcessOutput> run_process(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const ProcessOptions& options = {});

}  // namespace quorvane
