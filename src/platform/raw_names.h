// The names on disk of listed files whose shown path differs from them, and
// where such a file is read again.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

namespace quorvane {

// The names on disk of the read files whose relative path differs from them
// (a name that is not valid UTF-8 is shown with U+FFFD): path -> raw bytes.
using RawNames = std::unordered_map<std::string, std::string>;

// Where a scanned file is read again: the root joined with its name on disk.
std::filesystem::path file_on_disk(const std::filesystem::path& root, const std::string& path,
                                   const RawNames& raw_names);

}  // namespace quorvane
