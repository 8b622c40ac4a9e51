// File names that try to lie: two names that reports show alike. Each case
// runs in walk mode and in git mode.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "e2e.h"

namespace quorvane::e2e {
namespace {

struct Expected {
  std::vector<std::string> args;
  std::string out;
  int status = 0;
};

// Runs every expectation in the fixture, once walked and once listed by git.
void expect_in_both_modes(const std::vector<FixtureFile>& files,
                          const std::vector<Expected>& expectations) {
  for (const bool git : {false, true}) {
    TempRepo repo(files, git);
    for (const Expected& expected : expectations) {
      SCOPED_TRACE(fmt::format("{} ({})", fmt::join(expected.args, " "), git ? "git" : "walk"));
      const RunResult result = repo.run(expected.args);
      EXPECT_EQ(result.out, expected.out);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, expected.status);
    }
  }
}

// Both names show as "x\uFFFD.rs". The first tags REQ-A on a function, the
// second tags REQ-A and REQ-B on a constant, where a unit tag is misplaced.
const std::vector<FixtureFile> kLookalikes = {
    {"quorvane.toml",
     "[[requirements]]\nid = \"REQ-A\"\nrequired_stages = [\"unit\"]\n\n"
     "[[requirements]]\nid = \"REQ-B\"\nrequired_stages = [\"impl\"]\n"},
    {"x\x9b.rs", "// [unit->REQ-A]\nfn a() {}\n// [impl->bad]\n"},
    {"x\x85.rs", "// [unit->REQ-A] [impl->REQ-B]\nconst B: u8 = 0;\n// [impl->bad]\n"},
};

const std::string kMisplacedOnB =
    "[must] misplaced_tag REQ-A criterion=tag-placement stage=unit x\ufffd.rs:1 \u2014 unit tag "
    "attaches to `B` at line 2, which is a value declaration; unit evidence must be a function, "
    "type, module, or block that can hold a test\n";

const std::string kMalformed =
    "x\ufffd.rs:3 \u2014 Tag-shaped token does not match [stage->REQ-ID]\n";

TEST(FileNames, NamesThatDifferOnlyInInvalidBytesAreTwoFiles) {
  expect_in_both_modes(
      kLookalikes,
      {
          {{"check"},
           "2 requirements: 2 complete, 0 incomplete, 3 findings\n"
           "  [OK] REQ-A  required: [unit]  stages: -doc -impl +unit -int\n"
           "  [OK] REQ-B  required: [impl]  stages: -doc +impl -unit -int\n"
           "\n"
           "Findings:\n"
           "  " + kMisplacedOnB +
           "  [must] parse_error " + kMalformed +
           "  [must] parse_error " + kMalformed,
           1},
          {{"trace", "REQ-A"},
           "REQ-A\n"
           "  required stages: [unit]\n"
           "  [--] doc (not required)\n"
           "  [--] impl (not required)\n"
           "  [OK] unit\n"
           "        x\ufffd.rs:1\n"
           "        x\ufffd.rs:1\n"
           "  [--] int (not required)\n"
           "  findings:\n"
           "    " + kMisplacedOnB},
          // The files sort by their bytes on disk, 0x85 before 0x9b; each is
          // parsed as itself, so only the one with a function names it.
          {{"change", "compile", "REQ-A"},
           "Change Contract: 1 target(s), 1 obligation(s) (0 unsatisfied), 1 related, 2 context "
           "file(s), 2 finding(s)\n"
           "\n"
           "Target REQ-A\n"
           "  ok      unit   x\ufffd.rs:1, x\ufffd.rs:1\n"
           "\n"
           "Related (share evidence files with a target):\n"
           "  REQ-B via x\ufffd.rs\n"
           "\n"
           "Context files:\n"
           "  x\ufffd.rs\n"
           "    line 1: [unit->REQ-A]\n"
           "    line 1: [impl->REQ-B]\n"
           "  x\ufffd.rs\n"
           "    line 1: [unit->REQ-A] in a\n"
           "\n"
           "Findings:\n"
           "  parse_error " + kMalformed +
           "  parse_error " + kMalformed},
      });
}

}  // namespace
}  // namespace quorvane::e2e
