/*
 * Checks the comment reader that pulls comment texts out of source lines, carrying state across
 * lines for block comments and triple-quoted strings. Each case runs as a parameterized test named
 * after the case. It splits the text into lines and feeds them in order to one reader, so a block
 * can open on one line and close on a later one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_lines.h"
#include "scan/scan_comments.h"

namespace quorvane {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// The comment texts of every line of `text`, carrying state as a file scan does.
Lines comments_of(std::string_view text, ScanLanguage language) {
  Lines lines;
  // A new reader per call keeps state from leaking between texts.
  CommentReader comments(language);
  CommentTexts texts;
  for_each_line(text, [&](unsigned, std::string_view line) {
    // The texts list is cleared before each line so every entry holds only that line's comments.
    texts.clear();
    comments.read_line(line, texts);
    lines.emplace_back(texts.begin(), texts.end());
  });
  return lines;
}

struct CommentCase {
  const char* name;
  ScanLanguage language;
  std::string text;
  Lines expected;
};

const ScanLanguage C = ScanLanguage::CLike;
const ScanLanguage Py = ScanLanguage::Python;

const CommentCase kCommentCases[] = {
    {"line_comment", C, "int x; // note", {{"// note"}}},
    {"slashes_in_string_are_code", C, R"(s = "a // b"; // c)", {{"// c"}}},
    {"escaped_quote_keeps_string_open", C, R"(s = "a \" // b"; // c)", {{"// c"}}},
    {"backslash_last_is_ordinary", C, R"(s = "a\)", {{}}},
    {"string_does_not_carry", C, "s = \"open\n// next", {{}, {"// next"}}},
    {"block_then_line_comment", C, "/* a */ x; // b", {{"/* a */", "// b"}}},
    {"two_blocks_in_order", C, "/*a*/ x /*b*/", {{"/*a*/", "/*b*/"}}},
    {"block_over_three_lines",
     C,
     "x /* one\n two\n three */ y",
     {{"/* one"}, {" two"}, {" three */"}}},
    {"empty_middle_line_of_block", C, "/*\n\n*/", {{"/*"}, {""}, {"*/"}}},
    {"slash_star_slash_does_not_close", C, "/*/ x\n*/", {{"/*/ x"}, {"*/"}}},
    {"blocks_do_not_nest", C, "/* /* */ x */", {{"/* /* */"}}},
    {"line_comment_inside_block_is_block_text", C, "/* // x */", {{"/* // x */"}}},
    {"single_quote_opens_nothing", C, "c = '\"'; // hidden", {{}}},
    {"rust_uses_c_like", ScanLanguage::Rust, "fn f() {} // r", {{"// r"}}},
    {"crlf_removed_once", C, "// a\r\n// b\r\r\n", {{"// a"}, {"// b\r"}, {}}},
    {"inner_cr_stays", ScanLanguage::Markdown, "a\rb", {{"a\rb"}}},
    {"empty_text_is_one_empty_line", ScanLanguage::Markdown, "", {{""}}},
    {"markdown_every_line", ScanLanguage::Markdown, "# Title\n- item\n", {{"# Title"}, {"- item"}, {""}}},
    {"hash_from_first_hash", ScanLanguage::Yaml, "key: \"v # q\" # r\nplain: 1",
     {{"# q\" # r"}, {}}},
    {"cmake_hash", ScanLanguage::CMake, "add_library(x) # c", {{"# c"}}},
    {"shell_hash", ScanLanguage::Hash, "echo hi #c", {{"#c"}}},
    {"tla_marker", ScanLanguage::Tla, "x == 1 \\* note\n(* not *)", {{"\\* note"}, {}}},
    {"python_hash", Py, "x = 1  # c", {{"# c"}}},
    {"python_hash_in_single_quotes_counts", Py, "s = 'a#b'", {{"#b'"}}},
    {"python_docstring_one_line", Py, "def f():\n    \"\"\"Doc.\"\"\" # c", {{}, {"\"\"\"Doc.\"\"\"", "# c"}}},
    {"python_docstring_over_lines",
     Py,
     "'''start\nmiddle \"\"\" x\n\nend''' # c",
     {{"'''start"}, {"middle \"\"\" x"}, {}, {"end'''", "# c"}}},
    {"python_earliest_marker_wins", Py, "x = \"\"\"a # b\"\"\"", {{"\"\"\"a # b\"\"\""}}},
    {"python_four_quotes_open", Py, "\"\"\"\"\nx\"\"\"", {{"\"\"\"\""}, {"x\"\"\""}}},
};

class ScanComments : public testing::TestWithParam<CommentCase> {};

TEST_P(ScanComments, GivesCommentTextsPerLine) {
  const CommentCase& c = GetParam();
  EXPECT_EQ(comments_of(c.text, c.language), c.expected);
}

// The name generator reuses each case name, so names hold only letters and underscores, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(, ScanComments, testing::ValuesIn(kCommentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each pair gives an unclosed block or triple quote, then plain code. The second text has no
// comment because comments_of builds a fresh reader.
TEST(ScanCommentsState, StateDoesNotLeakBetweenFiles) {
  EXPECT_EQ(comments_of("/* open", C), (Lines{{"/* open"}}));
  EXPECT_EQ(comments_of("x", C), (Lines{{}}));
  EXPECT_EQ(comments_of("\"\"\"open", Py), (Lines{{"\"\"\"open"}}));
  EXPECT_EQ(comments_of("x", Py), (Lines{{}}));
}

}  // namespace
}  // namespace quorvane
