/*
 * Checks parse_requirement_titles, which reads manifest text into a map from requirement id to
 * optional title. It accepts both table and positional-array requirements, ignores other keys, and
 * lets a later duplicate id replace an earlier one. Every failure carries the prefix `parse
 * manifest at ref: ` followed by the reader's message.
 */
#include "manifest/requirement_titles.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct TitlesCase {
  const char* name;
  std::string text;
  std::map<std::string, std::optional<std::string>> expected;
};

TEST(RequirementTitles, ParseByCase) {
  const std::vector<TitlesCase> cases = {
      {"no requirements key", "[scan]\nroots = [\"src\"]\n", {}},
      {"tables, unknown keys passed over, later id wins",
       "[[requirements]]\nid = \"REQ-A\"\ntitle = \"One\"\npriority = 5\n"
       "[[requirements]]\nid = \"REQ-B\"\nTitle = \"ignored\"\n"
       "[[requirements]]\nid = \"REQ-A\"\ntitle = \"Two\"\n",
       {{"REQ-A", "Two"}, {"REQ-B", std::nullopt}}},
      {"array form read by position",
       "requirements = [[\"REQ-A\", \"Title A\", 3]]\n", {{"REQ-A", "Title A"}}},
  };
  for (const TitlesCase& c : cases) {
    auto titles = parse_requirement_titles(c.text);
    ASSERT_TRUE(titles) << c.name << ": " << titles.error();
    // The result is copied into a std::map so it can be compared with the expected entries
    // whatever container it came in.
    EXPECT_EQ((std::map<std::string, std::optional<std::string>>(titles->begin(), titles->end())),
              c.expected)
        << c.name;
  }
}

TEST(RequirementTitles, ParseErrors) {
  // A positional requirement needs at least an id and a title, so a one-element array is too
  // short. Extra elements, like the 3 above, are ignored.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"requirements = [\"REQ-A\"]\n", "expected struct Req"},
      {"requirements = [[\"REQ-A\"]]\n", "line 1, column 17: invalid length 1, expected struct Req with 2 elements"},
      {"[[requirements]]\ntitle = \"x\"\n", "missing field `id`"},
      {"[[requirements]]\nid = \"R\"\ntitle = 3\n", "expected a string"},
      {"requirements = 3\n", "expected a sequence"},
      {"[[requirements]\n", "line 1, column "},
  };
  for (const auto& [text, part] : cases) {
    auto titles = parse_requirement_titles(text);
    ASSERT_FALSE(titles) << text;
    EXPECT_TRUE(titles.error().starts_with("parse manifest at ref: ")) << titles.error();
    EXPECT_NE(titles.error().find(part), std::string::npos) << titles.error();
  }
}

}  // namespace
}  // namespace quorvane
