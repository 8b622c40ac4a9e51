#include "scan/scan_files.h"

#include <fcntl.h>

#include <optional>
#include <unordered_set>

#include "platform/canonical_path.h"
#include "platform/file_descriptor.h"
#include "platform/git.h"
#include "platform/glob.h"
#include "platform/read_file.h"
#include "platform/unicode.h"
#include "platform/walk.h"
#include "scan/scan_comments.h"
#include "scan/scan_result.h"
#include "scan/scan_tags.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

std::vector<GlobPattern> compile_patterns(const std::vector<std::string>& texts) {
  std::vector<GlobPattern> patterns;
  for (const std::string& text : texts) {
    // The manifest has already rejected patterns that do not compile.
    if (auto pattern = GlobPattern::compile(text)) patterns.push_back(std::move(*pattern));
  }
  return patterns;
}

// The working state of one scan.
struct ScanContext {
  ScanContext(const fs::path& root, const ExtensionMap& extensions, const StageSet& known_stages,
              const std::vector<std::string>& exclude)
      : root(root),
        extensions(extensions),
        known_stages(known_stages),
        root_fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        patterns(compile_patterns(exclude)),
        boundary(root, root_fd.get()) {}

  const fs::path& root;
  const ExtensionMap& extensions;
  const StageSet& known_stages;
  FileDescriptor root_fd;  // the root opened once; -1 when it cannot be
  std::vector<GlobPattern> patterns;
  std::unordered_set<std::string> seen;  // the names on disk of the files read and of walk problems
  FileReader reader;  // its buffer is reused for every file's text
  ScanResult result;
  RootBoundary boundary;  // where listed paths lead
};

bool excluded(const ScanContext& context, std::string_view relative) {
  for (const GlobPattern& pattern : context.patterns) {
    if (pattern.matches(relative)) return true;
  }
  return false;
}

// The components of a path as views: "/" for a leading root, no empty pieces,
// and "." only as the first component of a relative path.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  if (path.starts_with('/')) parts.push_back(path.substr(0, 1));
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(pos, end - pos);
    if (!part.empty() && (part != "." || (pos == 0 && parts.empty()))) parts.push_back(part);
    pos = end + 1;
  }
  return parts;
}

// `relative_path` before invalid UTF-8 is replaced: the bytes on disk.
std::string raw_relative_path(const fs::path& root, const fs::path& path) {
  const auto root_parts = components(root.native());
  const auto path_parts = components(path.native());
  std::size_t start = 0;
  if (path_parts.size() >= root_parts.size() &&
      std::equal(root_parts.begin(), root_parts.end(), path_parts.begin())) {
    start = root_parts.size();
  }
  std::string joined;
  for (std::size_t i = start; i < path_parts.size(); ++i) {
    if (path_parts[i] == "/") {
      joined += '/';
      continue;
    }
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += path_parts[i];
  }
  return joined;
}

// Where a path below the root can be opened from: relative to the root's
// descriptor when it has one, else the path as it stands.
FileRef file_below_root(const ScanContext& context, const std::string& path) {
  const std::string& root = context.root.native();
  if (context.root_fd.get() >= 0 && path.size() > root.size() && path.starts_with(root) &&
      path[root.size()] == '/') {
    return FileRef{context.root_fd.get(), path.c_str() + root.size() + 1};
  }
  return FileRef{AT_FDCWD, path.c_str()};
}

// The name on disk that the file's records carry: none where it is the path.
NameOnDisk name_on_disk(std::string_view raw, std::string_view relative) {
  return raw == relative ? NameOnDisk() : NameOnDisk(std::string(raw));
}

// Gives the records that extract_tags appended from `first_tag` and
// `first_malformed` what the scan knows of their file besides its path: its
// name on disk, and to the tags its language, which later layers read from
// them rather than from the path.
void describe_file(ScanResult& result, std::size_t first_tag, std::size_t first_malformed,
                   FileLanguage language, const NameOnDisk& name) {
  for (std::size_t i = first_tag; i < result.tags.size(); ++i) {
    result.tags[i].language = language;
    result.tags[i].name_on_disk = name;
  }
  for (std::size_t i = first_malformed; i < result.malformed.size(); ++i) {
    result.malformed[i].name_on_disk = name;
  }
}

// Reads a listed path where the link rule allows it; defined below, with
// that rule.
ReadOutcome read_listed_file(ScanContext& context, FileRef file, std::string_view raw);

// `raw` is the file's relative path as the bytes that name it on disk,
// `relative` its text; they differ only for a name that is not valid UTF-8.
// Two such names can share one text, so the seen set holds the bytes: each
// of the two files is read and keeps its own records.
// A path from git's listing (`listed`) is read by the link rule below; a
// walked file is read as it stands, since the walk follows no link.
void scan_file_with_language(ScanContext& context, FileRef file, std::string_view raw,
                             std::string relative, FileLanguage language, bool listed) {
  if (excluded(context, relative)) return;
  std::string seen_name(raw);
  if (context.seen.contains(seen_name)) return;
  const ReadOutcome outcome = listed ? read_listed_file(context, file, raw) : context.reader.read(file);
  switch (outcome) {
    case ReadOutcome::NotRegular:
    case ReadOutcome::Link:
      return;  // never reported, and a later path of the same name may still be a file
    case ReadOutcome::Failed: {
      context.seen.insert(std::move(seen_name));
      NameOnDisk name = name_on_disk(raw, relative);
      context.result.unreadable.push_back(
          UnreadableFile{std::move(relative), context.reader.error(), std::move(name)});
      return;
    }
    case ReadOutcome::Read:
      context.seen.insert(std::move(seen_name));
      break;
  }
  ScanResult& result = context.result;
  const std::size_t first_tag = result.tags.size();
  const std::size_t first_malformed = result.malformed.size();
  extract_tags(context.reader.text(), language.scan, relative, context.known_stages, result);
  describe_file(result, first_tag, first_malformed, language, name_on_disk(raw, relative));
}

void walk_root(ScanContext& context, const std::string& scan_root) {
  DirectoryWalker walker(context.root / scan_root);
  while (auto event = walker.next()) {
    if (const auto* error = std::get_if<WalkError>(&*event)) {
      std::string raw = error->path ? raw_relative_path(context.root, *error->path) : scan_root;
      // Roots that overlap walk a place more than once; its problem counts once.
      if (!context.seen.insert(raw).second) continue;
      std::string path = to_valid_utf8(raw);
      NameOnDisk name = name_on_disk(raw, path);
      context.result.unreadable.push_back(
          UnreadableFile{std::move(path), error->message(), std::move(name)});
      continue;
    }
    const auto& entry = std::get<WalkEntry>(*event);
    if (entry.kind == EntryKind::Directory) {
      const std::string relative = relative_path(context.root, entry.path);
      // The repository root itself is never excluded.
      if (!relative.empty() && excluded(context, relative)) walker.skip_current_directory();
    } else if (entry.kind == EntryKind::File) {
      // The language is settled before the relative path is worth building.
      const auto language = language_for_path(entry.path.native(), context.extensions);
      if (!language) continue;
      FileRef file = file_below_root(context, entry.path.native());
      file.look = Look::None;
      const std::string raw = raw_relative_path(context.root, entry.path);
      scan_file_with_language(context, file, raw, to_valid_utf8(raw), *language, false);
    }
  }
}

// The link rule: a listed path is read only where the file it leads to lies
// inside the repository root, whether the link that leads elsewhere is its
// last component or a directory on it (a tracked directory replaced by a
// link); what leads out of the root, or nowhere, is passed over. Such a path
// names a file of the machine that runs the scan, not of the repository
// (/proc/self/environ, a key in a home directory), and some of those never
// end (/proc/self/pagemap reads as gigabytes). A path whose directories stay
// inside is read under its listed name, and a link at its end as the file it
// leads to.
ReadOutcome read_listed_file(ScanContext& context, FileRef file, std::string_view raw) {
  if (!context.boundary.directories_inside(raw)) return ReadOutcome::NotRegular;
  const ReadOutcome outcome = context.reader.read(file);
  if (outcome != ReadOutcome::Link) return outcome;
  const std::optional<fs::path> target = context.boundary.target_inside(raw);
  if (!target) return ReadOutcome::NotRegular;
  return context.reader.read(FileRef{AT_FDCWD, target->c_str()});
}

void scan_listed_files(ScanContext& context, const std::vector<std::string>& listed,
                       const std::vector<std::string>& scan_roots) {
  std::vector<std::string> roots;
  for (const std::string& root : scan_roots) roots.push_back(normalize_root(root));
  for (const std::string& raw : listed) {
    std::string text = to_valid_utf8(raw);
    bool under = false;
    for (const std::string& root : roots) under = under || path_under_root(text, root);
    if (!under) continue;
    const auto language = language_for_path(raw, context.extensions);
    if (!language) continue;  // never opened, never reported
    // The raw bytes name the file on disk; the text is what gets recorded.
    // What the path itself names is looked at: a file deleted from the work
    // tree, a submodule's directory or a FIFO is passed over without a record,
    // and a link comes back to be judged by where it leads.
    FileRef file{context.root_fd.get(), raw.c_str(), Look::NotFollowingLinks};
    std::string full_path;
    if (file.dir_fd < 0) {
      full_path = (context.root / raw).native();
      file = FileRef{AT_FDCWD, full_path.c_str(), Look::NotFollowingLinks};
    }
    scan_file_with_language(context, file, raw, std::move(text), *language, true);
  }
}

}  // namespace

std::string relative_path(const fs::path& root, const fs::path& path) {
  return to_valid_utf8(raw_relative_path(root, path));
}

std::string normalize_root(std::string_view scan_root) {
  std::string joined;
  std::size_t pos = 0;
  while (pos <= scan_root.size()) {
    std::size_t end = scan_root.find('/', pos);
    if (end == std::string_view::npos) end = scan_root.size();
    const std::string_view part = scan_root.substr(pos, end - pos);
    if (!part.empty() && part != "." && part != "..") {
      if (!joined.empty()) joined += '/';
      joined += part;
    }
    pos = end + 1;
  }
  return joined;
}

bool path_under_root(std::string_view listed_path, std::string_view normalized_root) {
  if (normalized_root.empty()) return true;
  return listed_path.size() > normalized_root.size() && listed_path.starts_with(normalized_root) &&
         listed_path[normalized_root.size()] == '/';
}

ScanResult scan_repository(const fs::path& root, const std::vector<std::string>& roots,
                           const std::vector<std::string>& exclude,
                           const ExtensionMap& extensions, bool git_off,
                           const StageSet& known_stages) {
  ScanContext context(root, extensions, known_stages, exclude);
  std::optional<std::vector<std::string>> listed;
  if (!git_off) listed = git_list_files(root);
  if (listed) {
    scan_listed_files(context, *listed, roots);
  } else {
    for (const std::string& scan_root : roots) walk_root(context, scan_root);
  }
  return std::move(context.result);
}

}  // namespace quorvane
