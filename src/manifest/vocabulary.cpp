/*
 * Maps priorities to and from their lowercase words through one table. Names are tested one code
 * point at a time: the first must fall in a letter range and each later one must pass a
 * per-character predicate.
 */
#include "manifest/vocabulary.h"

#include <array>
#include <utility>

#include "platform/unicode.h"

namespace quorvane {
namespace {

constexpr std::array<std::pair<Priority, std::string_view>, 3> kPriorityTexts{{
    {Priority::Could, "could"},
    {Priority::Should, "should"},
    {Priority::Must, "must"},
}};

// Names are tested per character, so a multi-byte letter counts as one
// (rejected) character rather than as bytes that might pass.
bool is_name(std::string_view text, char32_t first_low, char32_t first_high,
             bool (*rest)(char32_t)) {
  // An empty text is never a name.
  if (text.empty()) return false;
  std::size_t pos = 0;
  const char32_t first = next_code_point(text, pos);
  // For "doc", the first code point 'd' is in a..z and "oc" passes is_lower_name_char, so it is a
  // lower name. "Doc" fails at this line.
  if (first < first_low || first > first_high) return false;
  while (pos < text.size()) {
    if (!rest(next_code_point(text, pos))) return false;
  }
  return true;
}

}  // namespace

std::optional<Priority> parse_priority(std::string_view text) {
  for (const auto& [priority, name] : kPriorityTexts) {
    if (name == text) return priority;
  }
  return std::nullopt;
}

std::string_view priority_as_str(Priority priority) {
  for (const auto& [value, name] : kPriorityTexts) {
    if (value == priority) return name;
  }
  // A value not found in the table reads as "must".
  return "must";
}

bool is_lower_name_char(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'-';
}

bool is_upper_name_char(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_' || c == U'-';
}

bool is_lower_name(std::string_view text) {
  return is_name(text, U'a', U'z', is_lower_name_char);
}

bool is_upper_name(std::string_view text) {
  return is_name(text, U'A', U'Z', is_upper_name_char);
}

}  // namespace quorvane
