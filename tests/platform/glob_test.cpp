#include "platform/glob.h"

#include <gtest/gtest.h>

#include "support/text_builders.h"

#include <random>
#include <string>
#include <vector>

namespace quorvane {
namespace {

struct ValidityCase {
  const char* pattern;
  bool valid;
};

TEST(GlobCompile, AcceptsAndRejectsPatterns) {
  const ValidityCase cases[] = {
      {"", true},
      {"target", true},
      {"*.log", true},
      {"src/?.rs", true},
      {"**", true},
      {"**/build", true},
      {"a/**/b", true},
      {"a/**", true},
      {"a/**/", true},
      {"***", false},
      {"a/***/b", false},
      {"a**", false},
      {"**a", false},
      {"a/**b", false},
      {"a**/b", false},
      {"[abc]", true},
      {"[a-z]x", true},
      {"[!a-z]", true},
      {"[]]", true},
      {"[!]]", true},
      {"[]a]", true},
      {"[**]", true},
      {"[", false},
      {"a[", false},
      {"[]", false},
      {"[!]", false},
      {"[!", false},
      {"[abc", false},
      {"[/]**", false},
      {"\\*", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GlobPattern::compile(c.pattern).ok(), c.valid) << c.pattern;
  }
}

TEST(GlobCompile, KeepsTheText) {
  auto pattern = GlobPattern::compile("docs/**/*.md");
  ASSERT_TRUE(pattern.ok());
  EXPECT_EQ(pattern->text(), "docs/**/*.md");
}

struct MatchCase {
  const char* pattern;
  const char* path;
  bool matches;
};

// The same question asked of a pattern too long for the one-word matcher: a
// literal directory of 70 characters in front of both pattern and path.
bool matches_long_form(const std::string& pattern, const std::string& path) {
  const std::string prefix = std::string(70, 'p') + "/";
  auto long_pattern = GlobPattern::compile(prefix + pattern);
  EXPECT_TRUE(long_pattern.ok()) << pattern;
  return long_pattern.ok() && long_pattern->matches(prefix + path);
}

TEST(GlobMatch, MatchesWholePaths) {
  const MatchCase cases[] = {
      // whole-path, case-sensitive literals
      {"target", "target", true},
      {"target", "target/x.rs", false},
      {"target", "a/target", false},
      {"Target", "target", false},
      {"", "", true},
      {"", "a", false},
      // `*` and `?` cross "/"
      {"*.log", "a.log", true},
      {"*.log", "deep/dir/a.log", true},
      {"*.log", ".log", true},
      {"*.log", "a.log.txt", false},
      {"src/*", "src/a/b/c.rs", true},
      {"src/*", "src/", true},
      {"src/*", "src", false},
      {"a?b", "a/b", true},
      {"a?b", "ab", false},
      {"?", "é", true},
      {"??", "é", false},
      // `**` as a path component
      {"**", "anything/at/all", true},
      {"**", "", true},
      {"**/build", "build", true},
      {"**/build", "x/y/build", true},
      {"**/build", "xbuild", false},
      {"**/build", "x/build/y", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/xb", false},
      {"a/**/b", "ab", false},
      {"a/**", "a/x/y", true},
      {"a/**", "a", false},
      {"a/**", "ab/x", false},
      // bracket classes
      {"[abc].rs", "b.rs", true},
      {"[abc].rs", "d.rs", false},
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"[!a-c]x", "dx", true},
      {"[!a-c]x", "ax", false},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[!]]", "a", true},
      {"[a-]", "-", true},
      {"[-a]", "-", true},
      {"[*]", "*", true},
      {"[*]", "x", false},
      {"[/]", "/", true},
      // a backslash is an ordinary character
      {"a\\b", "a\\b", true},
  };
  for (const auto& c : cases) {
    auto pattern = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(pattern.ok()) << c.pattern;
    EXPECT_EQ(pattern->matches(c.path), c.matches) << c.pattern << " vs " << c.path;
    EXPECT_EQ(matches_long_form(c.pattern, c.path), c.matches) << c.pattern << " vs " << c.path;
  }
}

// Patterns of many tokens take another matcher than short ones: long and short
// patterns that say the same must agree, over every token kind and the
// characters that matter to them ("/", a multi-byte character, an invalid byte).
TEST(GlobMatch, LongAndShortPatternsAgree) {
  const std::vector<std::string> pieces = {"a", "b", "/", "*", "?", "[ab]", "[!a]", "**/", "é"};
  const std::vector<std::string> letters = {"a", "b", "/", "é", "\xff"};
  std::mt19937 random(7);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int pattern_pieces = static_cast<int>(random() % 6);
    for (int i = 0; i < pattern_pieces; ++i) text += pick(pieces);
    auto pattern = GlobPattern::compile(text);
    if (!pattern.ok()) continue;
    std::string path;
    const int path_letters = static_cast<int>(random() % 8);
    for (int i = 0; i < path_letters; ++i) path += pick(letters);
    EXPECT_EQ(pattern->matches(path), matches_long_form(text, path)) << text << " vs " << path;
  }
}

// Patterns a stranger may write to make every path cost work in proportion to
// the pattern: each is matched against many paths and must answer at once.
TEST(GlobMatch, HostilePatternsCostLittlePerPath) {
  struct HostileCase {
    std::string pattern;
    std::string path;
    bool matches;
  };
  const std::string huge_class = "[" + testing::repeated("é", 1'000'000) + "]";
  const HostileCase cases[] = {
      // a million one-character tokens, far longer than any path
      {testing::repeated("?", 1'000'000), testing::repeated("é", 40) + "/a.c", false},
      // a million `**/` in a row say what one does
      {testing::repeated("**/", 1'000'000) + "x", "deep/dir/x", true},
      // classes of a million repeated members, with `*` keeping every character in play
      {"*" + huge_class + huge_class, testing::repeated("é", 40) + "/é", false},
  };
  for (const HostileCase& c : cases) {
    auto pattern = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(pattern.ok()) << c.path;
    for (int round = 0; round < 10'000; ++round) ASSERT_EQ(pattern->matches(c.path), c.matches) << c.path;
  }
}

}  // namespace
}  // namespace quorvane
