// A scanned file's name on disk, where reports show another text for it.
//
// Every record that names a scanned file carries its `path`, the text that
// reports show (a name that is not valid UTF-8 gets U+FFFD there), and its
// `name_on_disk`: the bytes below the repository root that name the file,
// left empty where they are the path itself, as they are for nearly every
// file. Two files can share one path; their names on disk tell them apart.
#pragma once

#include <filesystem>
#include <string_view>

namespace quorvane {

// The bytes that name the file below the root.
constexpr std::string_view name_on_disk_or_path(std::string_view path,
                                                std::string_view name_on_disk) {
  return name_on_disk.empty() ? path : name_on_disk;
}

// Where a scanned file is read again: the root joined with its name on disk.
std::filesystem::path file_on_disk(const std::filesystem::path& root, std::string_view path,
                                   std::string_view name_on_disk);

}  // namespace quorvane
