// End-to-end cases: the built quorvane binary run in a fresh temporary
// fixture repository, with standard output, standard error and the exit
// status compared exactly.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_repo.h"

namespace quorvane::e2e {

using testing::FixtureFile;
using testing::RunResult;
using testing::SpawnOptions;
using testing::TempRepo;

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
// results exactly, naming the case in any failure. In the expected standard
// error, "{root}" stands for the repository's path.
void expect_cases(const std::vector<Case>& cases);

// Runs quorvane built with AddressSanitizer, with `asan_options` added to
// the sanitizer's options (its own limits stand in for a memory cap there),
// and drops from standard error the line of the sanitizer's own that holds
// `notice`, so that what is left is the program's.
RunResult run_with_asan_options(const TempRepo& repo, const std::vector<std::string>& args,
                                const std::string& asan_options, const std::string& notice);

}  // namespace quorvane::e2e
