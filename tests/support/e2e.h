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

}  // namespace quorvane::e2e
