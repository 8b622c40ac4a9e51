/*
 * Tells whether repository-relative paths stay inside a root: canonical_below resolves a path with
 * every link followed, and lies_inside compares it component by component. RootBoundary walks a
 * path's directories one component at a time with fstatat, never following links, and resolves a
 * component only when it is a link. inside_ holds the deepest directory already found inside and
 * refused_ the last one that failed, so consecutive paths sharing directories reuse those answers.
 * canonical_root is resolved at most once and serves both checks.
 */
#include "platform/canonical_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <system_error>

namespace quorvane {

namespace fs = std::filesystem;

namespace {

// The length of the longest run of whole components that both paths begin
// with, up to the separator after it.
std::size_t common_directory(std::string_view a, std::string_view b) {
  // Example: a "src/lib/x" against b "src/li" differs at 6, which is mid-component, so the result
  // falls back to the slash at 3, giving "src"; against b "" it is 0.
  const auto differ = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first;
  const auto n = static_cast<std::size_t>(differ - a.begin());
  const bool a_ends = n == a.size() || a[n] == '/';
  const bool b_ends = n == b.size() || b[n] == '/';
  if (a_ends && b_ends) return n;
  const std::size_t slash = a.substr(0, n).rfind('/');
  return slash == std::string_view::npos ? 0 : slash;
}

// Whether `path` is `directory` or lies below it; nothing lies below "".
bool within(std::string_view path, std::string_view directory) {
  return !directory.empty() && path.starts_with(directory) &&
         (path.size() == directory.size() || path[directory.size()] == '/');
}

bool plain_name(std::string_view component) {
  return !component.empty() && component != "." && component != "..";
}

}  // namespace

std::optional<fs::path> canonical_below(const fs::path& base, std::string_view relative) {
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  std::error_code ec;
  fs::path canonical = fs::canonical(base / relative, ec);
  if (ec) return std::nullopt;
  return canonical;
}

bool lies_inside(const fs::path& path, const fs::path& root) {
  // Only root's components are walked to their end; a path with fewer components stops the match
  // early and so is not inside.
  auto [root_end, unused] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

RootBoundary::RootBoundary(const fs::path& root, int root_fd) : root_(root), root_fd_(root_fd) {}

bool RootBoundary::directories_inside(std::string_view relative) {
  const std::size_t last = relative.rfind('/');
  if (last == std::string_view::npos) return true;
  const std::string_view directory = relative.substr(0, last);
  if (within(directory, refused_)) return false;
  // Keeps only the part of the known-inside directory that this path shares, so the loop looks
  // only at the components that are new.
  inside_.resize(common_directory(directory, inside_));
  while (inside_.size() < directory.size()) {
    const std::size_t start = inside_.empty() ? 0 : inside_.size() + 1;
    std::size_t end = directory.find('/', start);
    if (end == std::string_view::npos) end = directory.size();
    std::string next(directory.substr(0, end));
    // The failing directory is kept so that later paths below it are refused by `within` without
    // another fstatat.
    if (!plain_name(directory.substr(start, end - start)) || !component_inside(next)) {
      refused_ = std::move(next);
      return false;
    }
    inside_ = std::move(next);
  }
  return true;
}

// `directory`'s parent is known to lead inside, so only a link can lead out.
bool RootBoundary::component_inside(const std::string& directory) {
  struct stat info {};
  // AT_SYMLINK_NOFOLLOW reports a link as a link, so a link to a directory outside the root is not
  // taken for a directory here.
  const int rc = root_fd_ >= 0
                     ? ::fstatat(root_fd_, directory.c_str(), &info, AT_SYMLINK_NOFOLLOW)
                     : ::fstatat(AT_FDCWD, (root_ / directory).c_str(), &info, AT_SYMLINK_NOFOLLOW);
  if (rc != 0) return false;
  if (S_ISDIR(info.st_mode)) return true;
  if (!S_ISLNK(info.st_mode)) return false;
  const fs::path& root = canonical_root();
  const std::optional<fs::path> target = canonical_below(root_, directory);
  // An empty canonical root means the root itself could not be resolved, so no link counts as
  // inside.
  return !root.empty() && target && lies_inside(*target, root);
}

std::optional<fs::path> RootBoundary::target_inside(std::string_view relative) {
  const fs::path& root = canonical_root();
  std::optional<fs::path> target = canonical_below(root_, relative);
  // The root itself is a directory, never a file to read.
  if (root.empty() || !target || *target == root || !lies_inside(*target, root)) return std::nullopt;
  return target;
}

const fs::path& RootBoundary::canonical_root() {
  if (!canonical_root_) {
    std::error_code ec;
    // On failure fs::canonical yields an empty path; it is cached too, so the root is not resolved
    // again and callers test for empty.
    canonical_root_ = fs::canonical(root_, ec);
  }
  return *canonical_root_;
}

}  // namespace quorvane
