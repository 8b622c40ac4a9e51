// YAML past the 16-bit rows and columns of the grammar's scanner: a file of
// 40,000 lines, or a key indented 40,000 columns, is judged as a short file
// is, not counted as "not placement-judged".
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

constexpr const char* kManifest = "[[requirements]]\nid = \"REQ-A\"\n";

const std::string kMissingStages =
    "  [must] missing_stage REQ-A stage=doc \u2014 Requirement is missing documentation "
    "evidence\n"
    "  [must] missing_stage REQ-A stage=unit \u2014 Requirement is missing unit test "
    "evidence\n";

const std::string kPlaced =
    "1 requirements: 0 complete, 1 incomplete, 2 findings\n"
    "  [--] REQ-A  required: [doc, impl, unit]  stages: -doc +impl -unit -int\n"
    "\n"
    "Findings:\n" +
    kMissingStages;

std::string misplaced_at(int line) {
  return "1 requirements: 0 complete, 1 incomplete, 3 findings\n"
         "  [--] REQ-A  required: [doc, impl, unit]  stages: -doc +impl -unit -int\n"
         "\n"
         "Findings:\n"
         "  [must] misplaced_tag REQ-A criterion=tag-placement stage=impl a.yaml:" +
         std::to_string(line) +
         " \u2014 impl tag is not attached to an evidence item: a function, type, or value "
         "declaration must start on this line or directly below it, separated only by blank, "
         "comment, or attribute lines\n" +
         kMissingStages;
}

// `count` top-level keys, one a line.
std::string keys(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "key" + std::to_string(i) + ": value\n";
  return text;
}

// A key whose value is a mapping indented `columns` deep, then a tagged key.
std::string indented(int columns) {
  return "a:\n" + std::string(columns, ' ') + "k: v\n# [impl->REQ-A]\nb: 1\n";
}

Case yaml_case(std::string name, std::string text, std::string out) {
  return {std::move(name), {{"quorvane.toml", kManifest}, {"a.yaml", std::move(text)}}, {"list"},
          std::move(out), "", 0};
}

TEST(LongYaml, JudgedAsAShortFileIs) {
  expect_cases({
      yaml_case("tag after the last key of 3 lines", keys(3) + "# [impl->REQ-A]\n", misplaced_at(4)),
      yaml_case("tag after the last key of 40,000 lines", keys(40'000) + "# [impl->REQ-A]\n",
                misplaced_at(40'001)),
      yaml_case("tag on the last key of 3 lines", keys(2) + "# [impl->REQ-A]\n" + keys(1), kPlaced),
      yaml_case("tag on the last key of 40,000 lines", keys(39'999) + "# [impl->REQ-A]\n" + keys(1),
                kPlaced),
      yaml_case("tag below a key indented 2 columns", indented(2), kPlaced),
      yaml_case("tag below a key indented 40,000 columns", indented(40'000), kPlaced),
  });
}

}  // namespace
}  // namespace quorvane::e2e
