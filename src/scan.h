// Evidence scanning: file listing, comment extraction and tag parsing.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "languages.h"
#include "manifest.h"

namespace quorvane {

// A tag found in a file: its stage and requirement id, at path and line.
struct TagHit {
  std::string stage;
  std::string id;
  std::string path;
  unsigned line = 0;
};

// A line holding a malformed tag: only its path and line, with no text.
struct MalformedTag {
  std::string path;
  unsigned line = 0;
};

// A file that could not be read, with the reason as text.
struct UnreadableFile {
  std::string path;
  std::string message;
};

// Everything one scan gathers; extract_tags adds to it, so one result can collect the findings of
// many files.
struct ScanResult {
  std::vector<TagHit> tags;
  std::vector<MalformedTag> malformed;
  std::vector<UnreadableFile> unreadable;
};

using ExtensionMap = std::map<std::string, ScanLanguage, std::less<>>;

ScanResult scan_repository(const std::filesystem::path& root,
                           const std::vector<std::string>& roots,
                           const std::vector<std::string>& exclude,
                           const ExtensionMap& extensions, bool git_off,
                           const StageSet& known_stages);

// Gives nothing when the path's name maps to no language.
std::optional<ScanLanguage> language_for_path(std::string_view path,
                                              const ExtensionMap& extensions);

// Adds one file's tags to result, reading comments by language; stages are judged against
// known_stages.
void extract_tags(std::string_view text, ScanLanguage language, std::string_view path,
                  const StageSet& known_stages, ScanResult& result);

}  // namespace quorvane
