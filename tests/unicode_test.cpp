/*
 * Tests the Unicode White_Space check, trimming and blank detection on UTF-8 text, and UTF-8
 * validation and repair, where invalid bytes become U+FFFD.
 */
#include "unicode.h"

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
  // Multibyte white space at both ends is removed, while the inner ASCII space between a and b is
  // kept.
  EXPECT_EQ(trim_white_space("\xE3\x80\x80 a b\xC2\xA0"), "a b");
  EXPECT_EQ(trim_white_space("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(trim_white_space(" \t "), "");
  EXPECT_TRUE(is_blank("\xC2\x85"));
  // A zero width space is not White_Space, so the string is not blank despite the spaces around
  // it.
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
  // A truncated sequence becomes one replacement character, and the byte that follows it is kept.
  EXPECT_EQ(to_valid_utf8("\xF0\x9F\x98!"), "\xEF\xBF\xBD!");
}

}  // namespace
}  // namespace quorvane
