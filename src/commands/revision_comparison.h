// Comparing with a git revision, as "git diff REF" does (the working tree
// with one commit, or the two commits of a range): changed lines and changed
// requirement ids, for the --changed-since option of lint and review.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/git.h"
#include "platform/result.h"

namespace quorvane {

// A file's name on disk relative to the repository root (its path, unless
// that is not valid UTF-8) -> 1-based lines added or changed.
using ChangedLines = std::unordered_map<std::string, std::unordered_set<std::uint64_t>>;
using ChangedIds = std::unordered_set<std::string>;

// Keyed by the paths as they stand in the diff, quoted ones as the bytes
// they stand for; never fails.
ChangedLines parse_unified_diff(std::string_view diff);

// The commits that "git diff REVISION" compares: for a range "A..B", A and
// B; for "A...B", the merge base of A and B, and B. Each side must name a
// commit.
Result<Comparison> resolve_comparison(const std::filesystem::path& root,
                                      std::string_view revision);

Result<ChangedLines> changed_lines_since(const std::filesystem::path& root,
                                         std::string_view revision);

Result<ChangedIds> changed_requirement_ids_since(const std::filesystem::path& root,
                                                 std::string_view revision);

}  // namespace quorvane
