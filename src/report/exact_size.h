// Building a large text at its exact size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

// Renders a text twice, first to measure it, then into a string of exactly
// that size: a string that grows by doubling holds the old and the new buffer
// at once while it copies, and a lint report may reach a gigabyte. `render`
// calls its argument with each part of the text, in order.
template <class Render>
std::string render_at_exact_size(Render&& render) {
  std::size_t size = 0;
  render([&](std::string_view part) { size += part.size(); });
  std::string text;
  text.reserve(size);
  render([&](std::string_view part) { text += part; });
  return text;
}

}  // namespace quorvane
