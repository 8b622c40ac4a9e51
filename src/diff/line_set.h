// Line numbers as sorted runs: the lines a diff changes in one file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace quorvane {

// 1-based line numbers, kept as sorted runs: a diff names the lines it
// changes run by run, and a large one changes millions of them.
class LineSet {
 public:
  using Run = std::pair<std::uint64_t, std::uint64_t>;  // first and last line

  LineSet() = default;
  LineSet(std::initializer_list<std::uint64_t> lines);

  // Adds the lines first..last; line 0 is no line.
  void insert(std::uint64_t first, std::uint64_t last);
  bool contains(std::uint64_t line) const;
  bool empty() const { return runs_.empty(); }
  // In increasing order; no two touch.
  const std::vector<Run>& runs() const { return runs_; }

 private:
  std::vector<Run> runs_;
};

}  // namespace quorvane
