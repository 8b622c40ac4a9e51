// Splitting a text into lines: the one splitter of every text read line by line.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace quorvane {

// Calls `visit(number, line)` for each line of `text`, numbered from 1: the text
// is split at every line feed and one carriage return ending a piece is dropped.
// A final line feed is followed by an empty last line, and an empty text is
// one empty line.
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  unsigned number = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(++number, line);
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// The same lines for a text whose line feeds end lines (a file as an editor
// numbers it, a patch): a final line feed starts no further line, and an
// empty text has none.
template <class Visit>
void for_each_ended_line(std::string_view text, Visit&& visit) {
  if (text.empty()) return;
  if (text.back() == '\n') text.remove_suffix(1);
  for_each_line(text, std::forward<Visit>(visit));
}

}  // namespace quorvane
