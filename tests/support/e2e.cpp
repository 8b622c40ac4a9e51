#include "support/e2e.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quorvane::e2e {
namespace {

std::string with_root(std::string text, const TempRepo& repo) {
  constexpr std::string_view kRoot = "{root}";
  for (std::size_t at = text.find(kRoot); at != std::string::npos; at = text.find(kRoot, at)) {
    text.replace(at, kRoot.size(), repo.root().string());
    at += repo.root().string().size();
  }
  return text;
}

}  // namespace

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRepo repo(c.files, c.git);
    RunResult result = repo.run(c.args);
    EXPECT_EQ(result.out, c.out) << "standard output of " << c.name;
    EXPECT_EQ(result.err, with_root(c.err, repo)) << "standard error of " << c.name;
    EXPECT_EQ(result.status, c.status) << "exit status of " << c.name;
  }
}

}  // namespace quorvane::e2e
