/*
 * Checks find_key_too_deep, which scans raw TOML text for a dotted key or table header with more
 * than 32 parts. It reports the line and the one-based character column where the 33rd part
 * starts. Dots inside strings of every kind, comments, numbers and times must not count, so the
 * scanner has to track where each of those ends.
 */
#include "manifest/toml_key_depth.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_builders.h"

namespace quorvane {
namespace {

using testing::repeated;

// `parts` parts joined by dots, the first and last as given.
std::string key_of(std::size_t parts, std::string_view part = "a") {
  std::string key(part);
  for (std::size_t i = 1; i < parts; ++i) key += "." + std::string(part);
  return key;
}

// Keys the reader nests no deeper than it can handle, and dots that are not
// in keys at all, pass.
TEST(TomlKeyDepth, KeysOfUpToTheBoundAndDotsOutsideKeysPass) {
  // Each key stops at 32 parts, or its dots sit outside any key. Spaces and quoted dots add no
  // parts, and two keys on one line are counted separately.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"key of 32 parts", key_of(32) + " = 1\n"},
      {"header of 32 parts", "[" + key_of(32) + "]\n"},
      {"quoted parts", key_of(32, "'a.b'") + " = 1\n"},
      {"spaces around the dots", key_of(32, " a ") + " = 1\n"},
      {"dots in a basic string", "a = \"" + key_of(100) + "\"\n"},
      {"dots in a literal string", "a = '" + key_of(100) + "'\n"},
      {"dots in a multi-line string", "a = \"\"\"\n" + key_of(100) + "\n\"\"\"\n"},
      {"multi-line string closed by five quotes", "a = '''x'''''\nb = '" + key_of(100) + "'\n"},
      {"escaped quote in a string", "a = \"\\\"" + key_of(100) + "\"\n"},
      {"dots in a comment", "a = 1 # " + key_of(100) + "\n"},
      {"numbers and times", "a = [1.5, 2.5e3, 07:32:00.999, 1979-05-27T07:32:00.5]\n"},
      {"a run of dots", "a = '" + repeated(".", 100) + "'\n" + repeated(".", 100) + "\n"},
      {"two keys of 32 parts on one line", key_of(32) + " " + key_of(32) + "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(find_key_too_deep(c.text), std::nullopt) << c.name;
}

// The first part past the bound is reported where it stands, in characters.
TEST(TomlKeyDepth, LongerKeysAreFoundWhereTheyPassTheBound) {
  // Columns follow from the text: 32 parts of `a.` take 64 characters, so the 33rd starts at
  // column 65. A leading `[` moves it to 66, `[[` to 67, `a = { ` to 71, and quoted parts of four
  // characters each to 129. The 200,000-part header still reports only the first part past the
  // bound.
  const struct {
    const char* name;
    std::string text;
    std::size_t line;
    std::size_t column;
  } cases[] = {
      {"key of 33 parts", key_of(33) + " = 1\n", 1, 65},
      {"header on the second line", "[scan]\n[" + key_of(33) + "]\n", 2, 66},
      {"array-of-tables header", "[[" + key_of(200'000) + "]]\n", 1, 67},
      {"quoted parts", key_of(33, "\"x\"") + " = 1\n", 1, 129},
      {"inside an inline table", "a = { " + key_of(33) + " = 1 }\n", 1, 71},
      {"column counts characters", "# é\n'é' = 1\n" + key_of(33) + " = 1\n", 3, 65},
      {"after a multi-line string", "a = '''\n" + key_of(40) + "\n'''\n" + key_of(33) + " = 1\n", 4, 65},
  };
  for (const auto& c : cases) {
    const auto found = find_key_too_deep(c.text);
    ASSERT_TRUE(found.has_value()) << c.name;
    EXPECT_EQ(found->line, c.line) << c.name;
    EXPECT_EQ(found->column, c.column) << c.name;
  }
}

}  // namespace
}  // namespace quorvane
