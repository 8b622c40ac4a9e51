// A bound on how deep a TOML text's dotted keys nest tables, checked before
// the TOML reader sees the text.
//
// The reader builds one table per part of a dotted key ("a.b.c" is three) and
// walks and frees its tables by recursion, so a key of a few hundred thousand
// parts runs it out of stack. Inline tables add a level per table too, but the
// reader stops those at 256 by itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvane {

// Far beyond any manifest's keys, and low enough that 256 levels of inline
// tables with keys this long still nest no deeper than the reader can free.
inline constexpr std::size_t kMaxKeyParts = 32;

struct KeyTooDeep {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in characters
};

// Where the first key of more than kMaxKeyParts parts ends, if any. Strings
// and comments are passed over; any other run of parts joined by dots counts,
// which outside a key is at most a number's two.
std::optional<KeyTooDeep> find_key_too_deep(std::string_view text);

}  // namespace quorvane
