// Repository file listing: which files are scanned (through git or a
// directory walk, below the scan roots, not excluded) and reading each once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "languages/languages.h"
#include "manifest/vocabulary.h"

namespace quorvane {

struct ScanResult;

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

// Only the name components of a scan root, joined with "/" ("." gives "").
std::string normalize_root(std::string_view scan_root);

// Whether a listed path lies strictly below a normalized root.
bool path_under_root(std::string_view listed_path, std::string_view normalized_root);

}  // namespace quorvane
