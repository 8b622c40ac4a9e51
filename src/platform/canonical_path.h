// Resolving a path inside a repository to the file it names, and telling
// whether it stays inside.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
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

// Tells whether paths relative to a root lead to places inside that root,
// following links in any component as the system does when it opens them.
// The paths are those of a listing such as git's: `/`-separated, with no
// empty, "." or ".." component; a path with one is taken as not inside.
//
// The directories on a path are looked at without following links, each
// once for a run of paths that share it (a sorted listing keeps a
// directory's paths together), and only a directory that is a link is
// resolved; so a listing costs about one look per directory, not per file.
// Paths in another order are answered alike, at the cost of looking again.
class RootBoundary {
 public:
  // `root_fd` is the root opened as a directory, kept open by the caller
  // while this object is used, or -1 to reach the root by `root`.
  RootBoundary(const std::filesystem::path& root, int root_fd);

  // Whether every directory on `relative`, all its components but the last,
  // leads to a place inside the root. A directory that does not exist, or is
  // no directory, counts as not inside: nothing below it can be opened.
  bool directories_inside(std::string_view relative);

  // Where `relative` leads, every link resolved, when that lies inside the
  // root and is not the root itself; none when it leads out or nowhere.
  std::optional<std::filesystem::path> target_inside(std::string_view relative);

 private:
  bool component_inside(const std::string& directory);
  const std::filesystem::path& canonical_root();

  std::filesystem::path root_;
  int root_fd_;
  std::optional<std::filesystem::path> canonical_root_;  // made when a link needs it; empty when it fails
  std::string inside_;    // a directory all of whose components lead inside; "" for the root
  std::string refused_;   // a directory below which nothing is opened; "" for none
};

}  // namespace quorvane
