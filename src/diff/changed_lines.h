// The lines that a comparison with a git revision changed, as "git diff REF"
// shows them (the working tree with one commit, or the two commits of a
// range), where those lines now stand: what review --changed-since keeps.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "diff/line_set.h"
#include "platform/result.h"

namespace quorvane {

// A file's name on disk relative to the repository root (the bytes git has
// for it, which reports may show otherwise) -> 1-based lines added or changed.
using ChangedLines = std::unordered_map<std::string, LineSet>;
// Names on disk, relative to the repository root, of the files whose changed
// lines the caller asks about.
using WantedPaths = std::unordered_set<std::string>;

// Keyed by the paths as they stand in the diff; never fails.
ChangedLines parse_unified_diff(std::string_view diff);

// The lines of the `wanted` files, as the working tree now holds them, that
// the comparison changed; a file git calls binary counts by its lines,
// compared as text. Only the wanted files are keys.
Result<ChangedLines> changed_lines_since(const std::filesystem::path& root,
                                         std::string_view revision, const WantedPaths& wanted);

}  // namespace quorvane
