/*
 * Runs each case in its own fresh repository and compares output, error and status separately, so
 * a failure names both the stream and, through SCOPED_TRACE, the case.
 */
#include "e2e.h"

#include <gtest/gtest.h>

namespace quorvane::e2e {

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRepo repo(c.files, c.git);
    RunResult result = repo.run(c.args);
    EXPECT_EQ(result.out, c.out) << "standard output of " << c.name;
    EXPECT_EQ(result.err, c.err) << "standard error of " << c.name;
    EXPECT_EQ(result.status, c.status) << "exit status of " << c.name;
  }
}

}  // namespace quorvane::e2e
