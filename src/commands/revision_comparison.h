// Comparing with a git revision, as "git diff REF" does (the working tree
// with one commit, or the two commits of a range): changed lines and changed
// requirement ids, for the --changed-since option of lint and review.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/git.h"
#include "platform/result.h"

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

// A file's name on disk relative to the repository root (the bytes git has
// for it, which reports may show otherwise) -> 1-based lines added or changed.
using ChangedLines = std::unordered_map<std::string, LineSet>;
using ChangedIds = std::unordered_set<std::string>;
// Names on disk, relative to the repository root, of the files whose changed
// lines the caller asks about.
using WantedPaths = std::unordered_set<std::string>;

// Keyed by the paths as they stand in the diff; never fails.
ChangedLines parse_unified_diff(std::string_view diff);

// The commits that "git diff REVISION" compares: for a range "A..B", A and
// B; for "A...B", the merge base of A and B, and B. Each side must name a
// commit.
Result<Comparison> resolve_comparison(const std::filesystem::path& root,
                                      std::string_view revision);

// The lines of the `wanted` files, as the working tree now holds them, that
// the comparison changed; a file git calls binary counts by its lines,
// compared as text. Only the wanted files are keys.
Result<ChangedLines> changed_lines_since(const std::filesystem::path& root,
                                         std::string_view revision, const WantedPaths& wanted);

Result<ChangedIds> changed_requirement_ids_since(const std::filesystem::path& root,
                                                 std::string_view revision);

}  // namespace quorvane
