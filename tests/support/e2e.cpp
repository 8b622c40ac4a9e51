/*
 * Runs end-to-end cases and sanitizer runs against a TempRepo: each case gets a repository of its
 * own, its output, error and status are compared, and "{root}" in the expected error is expanded
 * through with_root.
 */
#include "support/e2e.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <string_view>

namespace quorvane::e2e {
namespace {

std::string with_root(std::string text, const TempRepo& repo) {
  constexpr std::string_view kRoot = "{root}";
  // Resuming the search after the inserted path keeps a root that itself contains "{root}" from
  // being expanded again: "x {root}/a" with root "/tmp/r" gives "x /tmp/r/a".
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

RunResult run_with_asan_options(const TempRepo& repo, const std::vector<std::string>& args,
                                const std::string& asan_options, const std::string& notice) {
  SpawnOptions options;
  options.env = repo.environment();
  auto asan = std::find_if(options.env.begin(), options.env.end(), [](const std::string& entry) {
    return entry.starts_with("ASAN_OPTIONS=");
  });
  if (asan == options.env.end()) {
    options.env.push_back("ASAN_OPTIONS=" + asan_options);
  } else {
    *asan += ":" + asan_options;
  }
  RunResult result = repo.run(args, options);
  if (const auto at = result.err.find(notice); at != std::string::npos) {
    const auto line_start = result.err.rfind('\n', at);
    const auto begin = line_start == std::string::npos ? 0 : line_start + 1;
    // Erases only the first match's line together with its newline; when no newline follows, npos
    // + 1 wraps to zero, the unsigned count becomes huge and erase takes the rest of the string.
    result.err.erase(begin, result.err.find('\n', at) + 1 - begin);
  }
  return result;
}

}  // namespace quorvane::e2e
