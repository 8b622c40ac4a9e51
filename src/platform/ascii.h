// ASCII case folding. File extensions, CMake command names and the words lint
// looks for compare without regard to the case of ASCII letters only: every
// other byte, UTF-8 included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  return lower;
}

}  // namespace quorvane
