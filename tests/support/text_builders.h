// File contents built in one call, for the tests that feed the parser and the
// binary long or repetitive input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::testing {

// `unit` written `times` times, one after another.
inline std::string repeated(std::string_view unit, std::size_t times) {
  std::string text;
  text.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

}  // namespace quorvane::testing
