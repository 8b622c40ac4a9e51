/*
 * Checks the manifest vocabulary. parse_priority accepts only three exact lowercase words and
 * returns no value for anything else, and priority_as_str inverts it. is_lower_name and
 * is_upper_name decide which of two name shapes a text has, if either.
 */
#include "manifest/vocabulary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

TEST(VocabularyPriority, ParsesOnlyTheExactTexts) {
  // Wrong case, surrounding spaces, an empty text and unknown words are each refused, so parsing
  // does no trimming or case folding.
  const std::pair<const char*, std::optional<Priority>> cases[] = {
      {"must", Priority::Must},  {"should", Priority::Should}, {"could", Priority::Could},
      {"Must", std::nullopt},    {"MUST", std::nullopt},       {"must ", std::nullopt},
      {" could", std::nullopt},  {"", std::nullopt},           {"high", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_priority(text), expected) << text;
}

TEST(VocabularyPriority, TextsRoundTripAndOrder) {
  for (Priority p : {Priority::Could, Priority::Should, Priority::Must}) {
    EXPECT_EQ(parse_priority(priority_as_str(p)), p);
  }
  EXPECT_EQ(priority_as_str(Priority::Should), "should");
  // The enum orders Could below Should below Must, so priorities can be compared directly.
  EXPECT_LT(Priority::Could, Priority::Should);
  EXPECT_LT(Priority::Should, Priority::Must);
  EXPECT_EQ(sizeof(Priority), 1u);
}

TEST(VocabularyNameShape, LowerAndUpperNames) {
  struct Case {
    const char* text;
    bool lower;
    bool upper;
  };
  // Both shapes start with a letter of their case, then allow digits, underscores and hyphens,
  // trailing ones included. Mixed case, a leading digit or sign, dots, spaces, slashes and bytes
  // outside ASCII fit neither shape.
  const Case cases[] = {
      {"a", true, false},
      {"review", true, false},
      {"a1_b-c--", true, false},
      {"A", false, true},
      {"FUNC", false, true},
      {"NON_FUNC-2-", false, true},
      {"", false, false},
      {"1abc", false, false},
      {"-abc", false, false},
      {"_abc", false, false},
      {"abC", false, false},
      {"ABc", false, false},
      {"a.b", false, false},
      {"a b", false, false},
      {"a/b", false, false},
      {"caf\xc3\xa9", false, false},
      {"\xc3\xa9t\xc3\xa9", false, false},
      {"CAF\xc3\x89", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_lower_name(c.text), c.lower) << c.text;
    EXPECT_EQ(is_upper_name(c.text), c.upper) << c.text;
  }
}

}  // namespace
}  // namespace quorvane
