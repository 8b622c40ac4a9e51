// Memory running out ends the run with one message and status 2, and nothing
// on standard output, wherever it runs out: in the parser runtime or in the
// program's own code.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/text_builders.h"

namespace quorvane::e2e {
namespace {

// Only the cases that run without AddressSanitizer use it.
[[maybe_unused]] std::string many_requirements(unsigned count) {
  std::string manifest;
  for (unsigned n = 0; n < count; ++n) {
    manifest += fmt::format("[[requirements]]\nid = \"REQ-R-{0}\"\ntitle = \"Case {0}\"\n", n);
  }
  return manifest;
}

using testing::repeated;

// The address space is capped at 96 MiB, about twice what the program needs
// to start. AddressSanitizer reserves terabytes of address space for itself;
// there its own limit on resident memory makes allocations fail instead.
RunResult run_capped(const TempRepo& repo, const std::vector<std::string>& args) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer says so on standard error when the limit is reached.
  return run_with_asan_options(repo, args, "allocator_may_return_null=1:soft_rss_limit_mb=80",
                               "AddressSanitizer: soft rss limit exhausted");
#else
  SpawnOptions options;
  options.wrapper = {"prlimit", "--as=100663296", "--"};
  return repo.run(args, options);
#endif
}

struct OutOfMemoryCase {
  std::string name;
  std::vector<FixtureFile> files;
  std::vector<std::string> args;
};

TEST(OutOfMemoryEndToEnd, EndsTheRunWithAMessage) {
  const std::vector<OutOfMemoryCase> cases = {
      // Nesting within the parse's bound of work still takes memory in
      // proportion to its depth: a 1 MB file takes about 300 MB.
      {"the parser runtime: 250,000 levels of nesting in JavaScript",
       {{"quorvane.toml", "[[requirements]]\nid = \"REQ-A\"\nrequired_stages = [\"impl\"]\n"},
        {"a.js", "// [impl->REQ-A]\nfunction f() {}\nx = " + repeated("{a: ", 250'000) + "\n"}},
       {"list"}},
#if !defined(__SANITIZE_ADDRESS__)
      // Under the sanitizer a failing `new` ends the process with a report of
      // its own; the run frame's side of it is tested in-process.
      {"the program's own code: list --json of 40,000 requirements",
       {{"quorvane.toml", many_requirements(40'000)}},
       {"list", "--json"}},
      // The TOML reader's own failures are manifest errors; this one is not.
      {"the TOML reader: a manifest of one array of two million numbers",
       {{"quorvane.toml", "a = [" + repeated("1,", 2'000'000) + "]\n"}},
       {"list"}},
#endif
  };
  for (const OutOfMemoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempRepo repo(c.files);
    const RunResult result = run_capped(repo, c.args);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "out of memory\n");
    EXPECT_EQ(result.status, 2);
  }
}

}  // namespace
}  // namespace quorvane::e2e
