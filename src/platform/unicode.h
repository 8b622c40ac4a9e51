// Unicode helpers: UTF-8 decoding, validity and encoding, the escapes of
// control and look-alike characters, white space and the byte order mark.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it; an invalid
// sequence yields U+FFFD and advances past the bytes that form it.
char32_t next_code_point(std::string_view text, std::size_t& pos);

bool is_valid_utf8(std::string_view text);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// Unicode's control characters (category Cc): C0 with NUL, DEL, and C1.
constexpr bool is_control_char(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// Characters that make text look like other text: the bidirectional
// controls, which reorder what a terminal shows (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069); the line and paragraph separators
// (U+2028, U+2029), which some viewers break lines at; and the invisible
// U+200B, U+2060 and U+FEFF, which make two different names print alike.
// The joiners U+200C and U+200D are not among them: scripts and emoji need
// them to show right.
constexpr bool is_look_alike_char(char32_t c) {
  return c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         c == 0x2060 || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// What texts shown to a person or an agent write out escaped.
constexpr bool is_escaped_char(char32_t c) { return is_control_char(c) || is_look_alike_char(c); }

// A character that is_escaped_char holds for, written out as text: \n, \r,
// \t and \0 for those four, \u{hex} for every other.
void append_char_escape(std::string& out, char32_t c);

// Where the next character that for_each_escaped_piece escapes starts, at or
// after `from`; the text's size when there is none.
std::size_t find_escaped_char(std::string_view text, std::size_t from);

// Appends the escape of the character at `pos` (one that find_escaped_char
// found) and returns the position after it.
std::size_t append_escaped_char(std::string& out, std::string_view text, std::size_t pos);

// Hands `emit` the text as a terminal may be given it, piece by piece: every
// character that is_escaped_char holds for but tab and line feed escaped as
// above, everything else (invalid UTF-8 included) byte for byte. The clean
// runs are slices of the text, so a writer passes a large text through
// uncopied.
template <class Emit>
void for_each_escaped_piece(std::string_view text, Emit&& emit) {
  std::string escape;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t found = find_escaped_char(text, pos);
    emit(text.substr(pos, found - pos));
    if (found == text.size()) return;
    escape.clear();
    pos = append_escaped_char(escape, text, found);
    emit(std::string_view(escape));
  }
}

// The text on one line: every character that is_escaped_char holds for
// escaped as above, tab and line feed too. A name inside a line of a report
// or a prompt (a file's path) must not start lines of its own there.
std::string one_line(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// The text without leading and trailing White_Space characters.
std::string_view trim_white_space(std::string_view text);

// True when the text is empty after trimming White_Space.
bool is_blank(std::string_view text);

// U+FEFF in UTF-8. At the very start of a file it only marks the encoding:
// the tree-sitter runtime passes over it, and so must every reader of lines.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text without a leading byte order mark.
std::string_view without_byte_order_mark(std::string_view text);

}  // namespace quorvane
