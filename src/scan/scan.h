// Evidence scanning: file listing, comment extraction and tag parsing.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "languages/languages.h"
#include "manifest/manifest.h"

namespace quorvane {

struct TagHit {
  std::string stage;
  std::string id;
  std::string path;
  unsigned line = 0;
};

struct MalformedTag {
  std::string path;
  unsigned line = 0;
};

struct UnreadableFile {
  std::string path;
  std::string message;
};

// The names on disk of the read files whose relative path differs from them
// (a name that is not valid UTF-8 is shown with U+FFFD): path -> raw bytes.
using RawNames = std::unordered_map<std::string, std::string>;

struct ScanResult {
  std::vector<TagHit> tags;
  std::vector<MalformedTag> malformed;
  std::vector<UnreadableFile> unreadable;
  RawNames raw_names;
};

// Where a scanned file is read again: the root joined with its name on disk.
std::filesystem::path file_on_disk(const std::filesystem::path& root, const std::string& path,
                                   const RawNames& raw_names);

using ExtensionMap = std::map<std::string, ScanLanguage, std::less<>>;

// --- Repository file listing -------------------------------------------------

// Lists, reads and scans the repository's files under the scan roots. Never
// fails: unreadable files and walk errors become `unreadable` records.
ScanResult scan_repository(const std::filesystem::path& root,
                           const std::vector<std::string>& roots,
                           const std::vector<std::string>& exclude,
                           const ExtensionMap& extensions, bool git_off,
                           const StageSet& known_stages);

// `path` without the leading `root` (compared component by component), its
// components joined with "/"; "." inside a path stands for nothing, ".." is
// kept, and invalid UTF-8 becomes U+FFFD. The root itself gives "".
std::string relative_path(const std::filesystem::path& root, const std::filesystem::path& path);

// `relative_path` before invalid UTF-8 is replaced: the bytes on disk.
std::string raw_relative_path(const std::filesystem::path& root, const std::filesystem::path& path);

// Only the name components of a scan root, joined with "/" ("." gives "").
std::string normalize_root(std::string_view scan_root);

// Whether a listed path lies strictly below a normalized root.
bool path_under_root(std::string_view listed_path, std::string_view normalized_root);

// --- Languages and comments -------------------------------------------------

// The language of a file from its name: "CMakeLists.txt" exactly, else the
// ASCII-lower-cased extension in the built-in table, then in `extensions`.
std::optional<ScanLanguage> language_for_path(std::string_view path,
                                              const ExtensionMap& extensions);

// The comment texts of one line: slices of the line, in line order.
using CommentTexts = std::vector<std::string_view>;

// State carried from one line of a file to the next.
struct CommentState {
  bool in_block = false;              // C-like: the line begins inside /* */
  std::string_view open_delimiter;    // Python: the open triple quote, or empty
};

// The scanners append the line's comment texts to `out`.
void comment_texts(std::string_view line, ScanLanguage language, bool& in_block,
                   CommentTexts& out);
void scan_c_like_line(std::string_view line, bool& in_block, CommentTexts& out);
void scan_python_line(std::string_view line, std::string_view& open_delimiter,
                      CommentTexts& out);

// Calls `visit(number, line)` for each line of `text`, numbered from 1: the text
// is split at every line feed and one carriage return ending a piece is dropped.
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  unsigned number = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(++number, line);
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// All comment texts of one line, whatever the language, with the carried state.
void line_comment_texts(std::string_view line, ScanLanguage language, CommentState& state,
                        CommentTexts& out);

// --- Tags -------------------------------------------------------------------

struct TagParts {
  std::string stage;
  std::string id;
  bool operator==(const TagParts&) const = default;
};

// The innermost bracket pairs of a comment text whose contents look like tags.
std::vector<std::string_view> tag_candidates(std::string_view comment);
bool looks_like_tag(std::string_view candidate);
std::optional<TagParts> parse_tag(std::string_view candidate, const StageSet& known_stages);
bool is_requirement_id(std::string_view text);

// Appends the file's valid tags and malformed-tag lines to `result`.
void extract_tags(std::string_view text, ScanLanguage language, std::string_view path,
                  const StageSet& known_stages, ScanResult& result);

}  // namespace quorvane
