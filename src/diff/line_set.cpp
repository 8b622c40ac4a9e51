#include "diff/line_set.h"

#include <algorithm>
#include <iterator>

namespace quorvane {

LineSet::LineSet(std::initializer_list<std::uint64_t> lines) {
  for (const std::uint64_t line : lines) insert(line, line);
}

void LineSet::insert(std::uint64_t first, std::uint64_t last) {
  first = std::max<std::uint64_t>(first, 1);
  if (first > last) return;
  // A diff names its lines in order, so most runs go at the end.
  if (runs_.empty() || first - 1 > runs_.back().second) {
    runs_.emplace_back(first, last);
    return;
  }
  // The first run that ends at or next to `first`, and every run from there
  // that starts at or next to `last`, become one.
  auto from = std::lower_bound(
      runs_.begin(), runs_.end(), first,
      [](const Run& run, std::uint64_t line) { return run.second < line - 1; });
  auto to = from;
  while (to != runs_.end() && to->first - 1 <= last) {
    first = std::min(first, to->first);
    last = std::max(last, to->second);
    ++to;
  }
  if (from == to) {
    runs_.insert(from, Run{first, last});
    return;
  }
  *from = Run{first, last};
  runs_.erase(from + 1, to);
}

bool LineSet::contains(std::uint64_t line) const {
  auto after = std::upper_bound(runs_.begin(), runs_.end(), line,
                                [](std::uint64_t l, const Run& run) { return l < run.first; });
  return after != runs_.begin() && line <= std::prev(after)->second;
}

}  // namespace quorvane
