#include "diff/changed_lines.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "diff/patch_reader.h"
#include "diff/revision.h"
#include "platform/git.h"

namespace quorvane {
namespace {

void add_lines(ChangedLines& changed, const std::string& key, const LineSet& lines) {
  if (lines.empty()) return;
  LineSet& set = changed[key];
  for (const auto& [first, last] : lines.runs()) set.insert(first, last);
}

Result<std::vector<FilePatch>> read_patch(const std::filesystem::path& root,
                                          const Resolution& resolution,
                                          std::string_view revision, const Comparison& comparison,
                                          const std::vector<std::string>& paths = {}) {
  PatchReader reader;
  // The patch is read while git writes it; it is never held whole.
  Status read = git_diff_patch(root, comparison, paths,
                               [&](std::string_view piece) { reader.feed(piece); });
  if (!read) return command_failure(root, revision, resolution.sides, std::move(read).take_error());
  return reader.finish();
}

// Where a path from the top of the work tree is relative to the repository
// root, in its bytes on disk; nothing when it lies outside the root.
std::optional<std::string> root_path(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  return std::string(path.substr(prefix.size()));
}

// git matches every file against every path it is given, so past a few
// hundred paths naming them costs more than comparing every file.
constexpr std::size_t kMaxPaths = 256;
constexpr std::size_t kMaxPathBytes = 64 * 1024;

bool few_paths(const std::vector<std::string>& paths) {
  std::size_t bytes = 0;
  for (const std::string& path : paths) bytes += path.size();
  return paths.size() <= kMaxPaths && bytes <= kMaxPathBytes;
}

// The wanted files named from the top of the work tree, for git to compare
// just them; nothing when they are too many.
std::optional<std::vector<std::string>> top_paths(const WantedPaths& wanted,
                                                  std::string_view prefix) {
  std::vector<std::string> paths;
  for (const std::string& path : wanted) paths.push_back(std::string(prefix) + path);
  if (!few_paths(paths)) return std::nullopt;
  return paths;
}

// The files git compared as binary, printing no lines, are compared again as
// text when `read_as_text` asks for them, and their entries replaced.
template <class ReadAsText>
Status compare_as_text(const std::filesystem::path& root, const Comparison& comparison,
                       std::vector<FilePatch>& files, ReadAsText read_as_text) {
  std::unordered_set<std::string> old_paths;
  std::unordered_set<std::string> new_paths;
  for (const FilePatch& file : files) {
    if (!file.binary || !read_as_text(file)) continue;
    if (file.old_path) old_paths.insert(*file.old_path);
    if (file.new_path) new_paths.insert(*file.new_path);
  }
  if (old_paths.empty() && new_paths.empty()) return ok_status();
  // A rename's two names go to git together, so that it pairs them again.
  std::vector<std::string> paths(old_paths.begin(), old_paths.end());
  for (const std::string& path : new_paths) {
    if (!old_paths.contains(path)) paths.push_back(path);
  }
  if (!few_paths(paths)) paths.clear();

  const auto picked = [&](const FilePatch& file) {
    return (file.old_path && old_paths.contains(*file.old_path)) ||
           (file.new_path && new_paths.contains(*file.new_path));
  };
  std::erase_if(files, picked);
  PatchReader reader;
  Status read = git_diff_text(root, comparison, paths,
                              [&](std::string_view piece) { reader.feed(piece); });
  if (!read) return read;
  for (FilePatch& file : reader.finish()) {
    if (picked(file)) files.push_back(std::move(file));
  }
  return ok_status();
}

// Adds where the lines of a file's earlier state stand after `edits` (runs
// in order of their old lines): a line no edit touched moves by the lines
// the edits above it added and removed; a line an edit replaced stands at
// the lines that replaced it; a line an edit removed stands nowhere.
void map_lines(const LineSet& lines, const std::vector<LineRun>& edits, LineSet& out) {
  std::size_t next = 0;
  std::uint64_t added = 0;
  std::uint64_t removed = 0;
  for (const auto& [first, last] : lines.runs()) {
    std::uint64_t line = first;
    while (true) {
      while (next < edits.size() && edits[next].old_first + edits[next].old_count <= line) {
        added += edits[next].new_count;
        removed += edits[next].old_count;
        ++next;
      }
      if (next < edits.size() && edits[next].old_first <= line) {
        const LineRun& edit = edits[next];
        if (edit.new_count > 0) out.insert(edit.new_first, edit.new_first + edit.new_count - 1);
        const std::uint64_t after = edit.old_first + edit.old_count;
        if (after > last) break;
        line = after;
        continue;
      }
      const std::uint64_t stop =
          next < edits.size() ? std::min(last, edits[next].old_first - 1) : last;
      out.insert(line + added - removed, stop + added - removed);
      if (stop == last) break;
      line = stop + 1;
    }
  }
}

Result<ChangedLines> lines_since_commit(const std::filesystem::path& root,
                                        std::string_view revision, const Resolution& resolution,
                                        const WantedPaths& wanted) {
  const Comparison& comparison = resolution.comparison;
  auto files = read_patch(root, resolution, revision, comparison);
  if (!files) return std::move(files).take_error();
  Status text = compare_as_text(root, comparison, *files, [&](const FilePatch& file) {
    auto path = file.new_path ? root_path(*file.new_path, resolution.prefix) : std::nullopt;
    return path && wanted.contains(*path);
  });
  if (!text) return std::move(text).take_error();
  ChangedLines changed;
  for (const FilePatch& file : *files) {
    auto path = file.new_path ? root_path(*file.new_path, resolution.prefix) : std::nullopt;
    if (path && wanted.contains(*path)) add_lines(changed, *path, new_lines(file));
  }
  return changed;
}

// A range's lines are lines of its second commit; they count where they now
// stand in the working tree, through the patch from that commit to it.
Result<ChangedLines> lines_in_range(const std::filesystem::path& root,
                                    std::string_view revision, const Resolution& resolution,
                                    const WantedPaths& wanted) {
  const Comparison& range = resolution.comparison;
  const Comparison since_target{*range.target, std::nullopt};
  auto in_range = read_patch(root, resolution, revision, range);
  if (!in_range) return std::move(in_range).take_error();
  // No file wanted, no comparison with the working tree needed; few wanted,
  // git looks at just those files of the working tree.
  std::vector<FilePatch> since;
  const std::optional<std::vector<std::string>> narrowed = top_paths(wanted, resolution.prefix);
  if (!wanted.empty()) {
    auto read = read_patch(root, resolution, revision, since_target,
                           narrowed.value_or(std::vector<std::string>{}));
    if (!read) return std::move(read).take_error();
    since = std::move(*read);
  }
  // A file new to the working tree may be one of the target's, moved: only
  // the comparison of every file pairs the two.
  if (narrowed && std::any_of(since.begin(), since.end(), [](const FilePatch& file) {
        return file.new_path && !file.old_path;
      })) {
    auto whole = read_patch(root, resolution, revision, since_target);
    if (!whole) return std::move(whole).take_error();
    since = std::move(*whole);
  }

  // The working tree's entry of each file of the target commit.
  std::unordered_map<std::string, const FilePatch*> edits_of;
  const auto index_edits = [&] {
    edits_of.clear();
    for (const FilePatch& file : since) {
      if (file.old_path) edits_of.emplace(*file.old_path, &file);
    }
  };
  // A file of the target commit as it is named in the working tree, if it
  // is still there.
  const auto path_now = [&](const std::string& path) -> std::optional<std::string> {
    const auto edits = edits_of.find(path);
    const std::optional<std::string>& now =
        edits == edits_of.end() ? path : edits->second->new_path;
    return now ? root_path(*now, resolution.prefix) : std::nullopt;
  };
  const auto is_wanted = [&](const std::optional<std::string>& path) {
    return path && wanted.contains(*path);
  };

  index_edits();
  Status text = compare_as_text(root, range, *in_range, [&](const FilePatch& file) {
    return file.new_path && is_wanted(path_now(*file.new_path));
  });
  if (!text) return std::move(text).take_error();
  std::unordered_map<std::string, LineSet> target_lines;
  for (const FilePatch& file : *in_range) {
    if (!file.new_path) continue;
    LineSet lines = new_lines(file);
    if (!lines.empty()) target_lines[*file.new_path] = std::move(lines);
  }
  text = compare_as_text(root, since_target, since, [&](const FilePatch& file) {
    return file.old_path && target_lines.contains(*file.old_path) && file.new_path &&
           is_wanted(root_path(*file.new_path, resolution.prefix));
  });
  if (!text) return std::move(text).take_error();
  index_edits();

  ChangedLines changed;
  for (const auto& [path, lines] : target_lines) {
    const std::optional<std::string> key = path_now(path);
    if (!is_wanted(key)) continue;
    const auto edits = edits_of.find(path);
    if (edits == edits_of.end()) {
      add_lines(changed, *key, lines);
      continue;
    }
    std::vector<LineRun> runs = edits->second->runs;
    std::stable_sort(runs.begin(), runs.end(), [](const LineRun& a, const LineRun& b) {
      return a.old_first < b.old_first;
    });
    LineSet mapped;
    map_lines(lines, runs, mapped);
    add_lines(changed, *key, mapped);
  }
  return changed;
}

}  // namespace

ChangedLines parse_unified_diff(std::string_view diff) {
  PatchReader reader;
  reader.feed(diff);
  ChangedLines changed;
  for (const FilePatch& file : reader.finish()) {
    if (file.new_path) add_lines(changed, *file.new_path, new_lines(file));
  }
  return changed;
}

Result<ChangedLines> changed_lines_since(const std::filesystem::path& root,
                                         std::string_view revision, const WantedPaths& wanted) {
  auto resolution = resolve_revision(root, revision);
  if (!resolution) return std::move(resolution).take_error();
  if (resolution->comparison.target) return lines_in_range(root, revision, *resolution, wanted);
  return lines_since_commit(root, revision, *resolution, wanted);
}


}  // namespace quorvane
