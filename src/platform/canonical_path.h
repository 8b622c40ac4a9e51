// Resolving a path inside a repository to the file it names, and telling
// whether it stays inside.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace quorvane {

// The canonical form of `base` joined with `relative` (every link resolved,
// no "." or ".."), or none when it cannot be resolved. No path holds a NUL
// byte: the system would take the text as ending there and resolve another
// path.
std::optional<std::filesystem::path> canonical_below(const std::filesystem::path& base,
                                                     std::string_view relative);

// Component-wise, so that a sibling such as "/repo-old" is not inside "/repo";
// `root` itself counts as inside.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace quorvane
