#include "platform/unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace quorvane {

namespace {

// ICU's decoder takes 32-bit offsets; a code point spans at most four bytes, so
// decoding from a window of that size keeps texts over 2 GiB exact.
UChar32 decode_at(std::string_view text, std::size_t& pos) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + pos);
  const std::int32_t length =
      static_cast<std::int32_t>(std::min<std::size_t>(text.size() - pos, U8_MAX_LENGTH));
  std::int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, i, length, c);
  pos += static_cast<std::size_t>(i);
  return c;
}

}  // namespace

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const UChar32 c = decode_at(text, pos);
  return c < 0 ? kReplacementChar : static_cast<char32_t>(c);
}

namespace {

bool has_high_bit(const char* bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return (word & kHighBits) != 0;
}

// The position of the first non-ASCII byte at or after `pos`, or the end.
// Source text is mostly ASCII, so it is tested 32 bytes, then 8, at a time.
std::size_t skip_ascii(std::string_view text, std::size_t pos) {
  const char* const data = text.data();
  const std::size_t n = text.size();
  for (; pos + 32 <= n; pos += 32) {
    std::uint64_t words[4];
    std::memcpy(words, data + pos, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) != 0) break;
  }
  for (; pos + 8 <= n && !has_high_bit(data + pos); pos += 8) {
  }
  while (pos < n && static_cast<unsigned char>(data[pos]) < 0x80) ++pos;
  return pos;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = skip_ascii(text, 0);
  while (pos < text.size()) {
    if (decode_at(text, pos) < 0) return false;
    if (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) pos = skip_ascii(text, pos);
  }
  return true;
}

namespace {

void append_utf8(std::string& out, char32_t c) {
  char buffer[U8_MAX_LENGTH];
  std::int32_t n = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), n, U8_MAX_LENGTH, static_cast<UChar32>(c),
            error);
  if (error) {
    append_utf8(out, kReplacementChar);
    return;
  }
  out.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::string to_valid_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = next_code_point(text, pos);
    const std::string_view bytes = text.substr(start, pos - start);
    if (c == kReplacementChar && bytes != "\xEF\xBF\xBD") {
      append_utf8(out, kReplacementChar);  // an invalid sequence
    } else {
      out.append(bytes);
    }
  }
  return out;
}

bool is_white_space(char32_t c) {
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_white_space(next_code_point(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last code point.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    const char32_t c = next_code_point(text, probe);
    if (probe != end || !is_white_space(c)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

void append_control_escape(std::string& out, char32_t c) {
  switch (c) {
    case U'\n': out += "\\n"; break;
    case U'\r': out += "\\r"; break;
    case U'\t': out += "\\t"; break;
    case U'\0': out += "\\0"; break;
    default: out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
  }
}

namespace {

// Which control characters an escaping function writes out: all of them, or
// all but tab and line feed, which lay out a report's own lines.
enum class Escaped : bool { AllButLayout, All };

// The control character that starts at `pos`, taking C1 in its two-byte UTF-8
// form; 0 stands for none, since NUL is never passed over.
std::size_t control_length(std::string_view text, std::size_t pos, Escaped escaped) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if ((byte == '\t' || byte == '\n') && escaped == Escaped::AllButLayout) return 0;
  if (byte < 0x20 || byte == 0x7f) return 1;
  if (byte == 0xc2 && pos + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[pos + 1]);
    if (next >= 0x80 && next <= 0x9f) return 2;
  }
  return 0;
}

std::size_t find_control(std::string_view text, std::size_t from, Escaped escaped) {
  for (std::size_t pos = from; pos < text.size(); ++pos) {
    if (control_length(text, pos, escaped) != 0) return pos;
  }
  return text.size();
}

std::size_t append_escape_at(std::string& out, std::string_view text, std::size_t pos,
                             Escaped escaped) {
  const std::size_t length = control_length(text, pos, escaped);
  std::size_t end = pos;
  append_control_escape(out, next_code_point(text, end));
  return pos + length;
}

}  // namespace

std::size_t find_control_char(std::string_view text, std::size_t from) {
  return find_control(text, from, Escaped::AllButLayout);
}

std::size_t append_escaped_control_char(std::string& out, std::string_view text, std::size_t pos) {
  return append_escape_at(out, text, pos, Escaped::AllButLayout);
}

std::string one_line(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t control = find_control(text, pos, Escaped::All);
    out.append(text.substr(pos, control - pos));
    if (control == text.size()) return out;
    pos = append_escape_at(out, text, control, Escaped::All);
  }
}

}  // namespace quorvane
