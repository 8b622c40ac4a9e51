#include "platform/unicode.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(Unicode, WhiteSpacePropertyBeyondAscii) {
  EXPECT_TRUE(is_white_space(U' '));
  EXPECT_TRUE(is_white_space(U'\t'));
  EXPECT_TRUE(is_white_space(0x85));    // NEXT LINE
  EXPECT_TRUE(is_white_space(0xA0));    // NO-BREAK SPACE
  EXPECT_TRUE(is_white_space(0x3000));  // IDEOGRAPHIC SPACE
  EXPECT_FALSE(is_white_space(0x200B)); // ZERO WIDTH SPACE is not White_Space
  EXPECT_FALSE(is_white_space(U'x'));
}

TEST(Unicode, TrimKeepsInnerTextAndHandlesMultibyteEdges) {
  EXPECT_EQ(trim_white_space("\xE3\x80\x80 a b\xC2\xA0"), "a b");
  EXPECT_EQ(trim_white_space("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(trim_white_space(" \t "), "");
  EXPECT_TRUE(is_blank("\xC2\x85"));
  EXPECT_FALSE(is_blank(" \xE2\x80\x8B "));
}

TEST(Unicode, InvalidSequencesBecomeReplacementCharacters) {
  EXPECT_TRUE(is_valid_utf8("caf\xC3\xA9"));
  EXPECT_FALSE(is_valid_utf8("a\xFF" "b"));
  EXPECT_FALSE(is_valid_utf8("\xC3"));
  EXPECT_EQ(to_valid_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(to_valid_utf8("\xEF\xBF\xBD"), "\xEF\xBF\xBD");  // a real U+FFFD stays
  EXPECT_EQ(to_valid_utf8("x\xC3"), "x\xEF\xBF\xBD");
  EXPECT_FALSE(is_valid_utf8("\xF0\x9F\x98"));  // a four-byte sequence cut short
  EXPECT_EQ(to_valid_utf8("\xF0\x9F\x98!"), "\xEF\xBF\xBD!");
}

// The pieces that the run frame writes to the terminal, joined.
std::string escaped(std::string_view text) {
  std::string out;
  for_each_escaped_piece(text, [&](std::string_view piece) { out += piece; });
  return out;
}

TEST(Unicode, ControlCharactersButTabAndLineFeedAreEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text, caf\xC3\xA9 \\u{1b}", "plain text, caf\xC3\xA9 \\u{1b}"},
      {"a\tb\nc", "a\tb\nc"},
      {std::string("a\0b\rc", 5), "a\\0b\\rc"},
      {"\x1b[2J\x7f\x01", "\\u{1b}[2J\\u{7f}\\u{1}"},
      {"\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0", "\\u{80}\\u{9b}\\u{9f}\xC2\xA0"},  // C1 only
      {"bad \xFF\xC2 end\xC2", "bad \xFF\xC2 end\xC2"},  // invalid bytes pass unchanged
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(escaped(text), shown) << text;
}

TEST(Unicode, OneLineEscapesTabAndLineFeedToo) {
  const std::pair<std::string, std::string> cases[] = {
      {"src/caf\xC3\xA9.rs", "src/caf\xC3\xA9.rs"},
      {"a\tb\nc\r\n", "a\\tb\\nc\\r\\n"},
      {std::string("\0\x1b\xC2\x85", 4), "\\0\\u{1b}\\u{85}"},
      {"bad \xFF\xC2", "bad \xFF\xC2"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(one_line(text), shown) << text;
}

// Each character that makes text look like other text, and its neighbours
// in the code charts, which stay as they are; the joiners too.
TEST(Unicode, LookAlikeCharactersAreEscapedLikeControlCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"\u061C", "\\u{61c}"},  // ARABIC LETTER MARK
      {"\u200B", "\\u{200b}"},  // ZERO WIDTH SPACE
      {"\u200E\u200F", "\\u{200e}\\u{200f}"},
      {"\u2028\u2029", "\\u{2028}\\u{2029}"},
      {"\u202A\u202B\u202C\u202D\u202E", "\\u{202a}\\u{202b}\\u{202c}\\u{202d}\\u{202e}"},
      {"\u2060", "\\u{2060}"},  // WORD JOINER
      {"\u2066\u2067\u2068\u2069", "\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
      {"\uFEFF", "\\u{feff}"},
      {"ok\u202Esr.rs", "ok\\u{202e}sr.rs"},
      {"\u200C\u200D\U0001F469\u200D\U0001F4BB", "\u200C\u200D\U0001F469\u200D\U0001F4BB"},
      {"\u061B\u200A\u2027\u202F\u2061\u2065\u206A\uFEFE\uFFFD",
       "\u061B\u200A\u2027\u202F\u2061\u2065\u206A\uFEFE\uFFFD"},
      {"\xE2\x80 cut \xE2\x80\xAE", "\xE2\x80 cut \\u{202e}"},  // a cut sequence is no escape
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(escaped(text), shown) << text;
    EXPECT_EQ(one_line(text), shown) << text;
    // At every alignment after ASCII, and followed by a line feed.
    for (std::size_t at = 1; at <= 9; ++at) {
      const std::string padding(at, 'a');
      EXPECT_EQ(escaped(padding + text + "\n"), padding + shown + "\n") << at << " " << text;
    }
  }
}

std::string utf8(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  if (c < 0x10000) {
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  }
  return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
          static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// The scan looks at bytes, the predicate at code points: every character is
// escaped exactly when the predicate holds for it.
TEST(Unicode, EveryCodePointIsEscapedExactlyWhenThePredicateSaysSo) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates have no UTF-8 form
    const std::string text = "a" + utf8(c) + "b";
    ASSERT_EQ(one_line(text) != text, is_escaped_char(c)) << std::hex << static_cast<unsigned>(c);
  }
}

// Long ASCII runs are tested many bytes at a time: a bad or good multi-byte
// sequence must be seen at every position and alignment, and at the end.
TEST(Unicode, ValidityOfEverySequenceAtEveryPositionInAsciiText) {
  const std::pair<std::string, bool> sequences[] = {
      {"\xFF", false},          {"\x80", false},        {"\xC3", false},
      {"\xE2\x82", false},      {"\xED\xA0\x80", false},  // a surrogate
      {"\xC0\xAF", false},      // an overlong "/"
      {"\xC3\xA9", true},       {"\xE2\x82\xAC", true},   {"\xF0\x9F\x98\x80", true},
  };
  for (const auto& [sequence, valid] : sequences) {
    for (std::size_t at = 0; at <= 80; ++at) {
      for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{40}}) {
        const std::string text = std::string(at, 'a') + sequence + std::string(after, 'b');
        EXPECT_EQ(is_valid_utf8(text), valid) << at << " " << after << " " << text;
      }
    }
  }
  // A good sequence followed later by a bad one, past the first fast step.
  EXPECT_FALSE(is_valid_utf8(std::string(5, 'a') + "\xC3\xA9" + std::string(70, 'a') + "\xFF"));
  EXPECT_TRUE(is_valid_utf8(std::string(5, 'a') + "\xC3\xA9\xC3\xA9" + std::string(70, 'a')));
}

}  // namespace
}  // namespace quorvane
