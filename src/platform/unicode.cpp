#include "platform/unicode.h"

#include <algorithm>
#include <array>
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

void append_char_escape(std::string& out, char32_t c) {
  switch (c) {
    case U'\n': out += "\\n"; break;
    case U'\r': out += "\\r"; break;
    case U'\t': out += "\\t"; break;
    case U'\0': out += "\\0"; break;
    default: out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
  }
}

namespace {

// Which characters an escaping function writes out: all of them, or all but
// tab and line feed, which lay out a report's own lines.
enum class Escaped : bool { AllButLayout, All };

// For each byte, whether an escaped character may start there: bit 0 with
// Escaped::AllButLayout, bit 1 with Escaped::All. Past ASCII only the lead
// bytes of C1 (0xC2), U+061C (0xD8), the U+2000 block (0xE2) and U+FEFF
// (0xEF) can.
constexpr std::array<std::uint8_t, 256> kMayStartEscape = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned byte = 0; byte < 0x20; ++byte) table[byte] = 3;
  table['\t'] = table['\n'] = 2;
  table[0x7f] = table[0xc2] = table[0xd8] = table[0xe2] = table[0xef] = 3;
  return table;
}();

constexpr std::uint8_t may_start_mask(Escaped escaped) { return escaped == Escaped::All ? 2 : 1; }

// The length of the sequence that starts with one of the lead bytes above
// when it encodes an escaped character, else 0. Those leads start no overlong
// form and no surrogate, so the sequence is decoded here without ICU: this
// runs for every em dash and curly quote of a report.
std::size_t multibyte_escape_length(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = lead < 0xe0 ? 2 : 3;
  if (text.size() - pos < length) return 0;
  char32_t c = lead & (length == 2 ? 0x1f : 0x0f);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xc0) != 0x80) return 0;  // an invalid sequence passes unchanged
    c = (c << 6) | (next & 0x3f);
  }
  return is_escaped_char(c) ? length : 0;
}

// Whether any of the eight bytes is outside printable ASCII (0x20 to 0x7e).
bool has_unprintable_byte(const char* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  const std::uint64_t below_space = (word - 0x20 * kOnes) & ~word;
  const std::uint64_t del_xor = word ^ (0x7f * kOnes);  // a zero byte where DEL is
  const std::uint64_t del = (del_xor - kOnes) & ~del_xor;
  return ((below_space | del | word) & kHighBits) != 0;
}

// Reports and names are mostly printable ASCII, so they are passed over
// eight bytes at a time up to the first block that holds anything else.
std::size_t find_escaped(std::string_view text, std::size_t from, Escaped escaped) {
  const char* const data = text.data();
  const std::size_t n = text.size();
  const std::uint8_t mask = may_start_mask(escaped);
  std::size_t pos = from;
  while (pos < n) {
    while (pos + 8 <= n && !has_unprintable_byte(data + pos)) pos += 8;
    for (const std::size_t block_end = std::min(pos + 8, n); pos < block_end; ++pos) {
      const auto byte = static_cast<unsigned char>(data[pos]);
      if ((kMayStartEscape[byte] & mask) == 0) continue;
      if (byte < 0x80 || multibyte_escape_length(text, pos) != 0) return pos;
    }
  }
  return n;
}

}  // namespace

std::size_t find_escaped_char(std::string_view text, std::size_t from) {
  return find_escaped(text, from, Escaped::AllButLayout);
}

// `pos` starts a character that find_escaped found, so it is valid UTF-8.
std::size_t append_escaped_char(std::string& out, std::string_view text, std::size_t pos) {
  append_char_escape(out, next_code_point(text, pos));
  return pos;
}

std::string one_line(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t found = find_escaped(text, pos, Escaped::All);
    out.append(text.substr(pos, found - pos));
    if (found == text.size()) return out;
    pos = append_escaped_char(out, text, found);
  }
}

}  // namespace quorvane
