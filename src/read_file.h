// Reading a whole file as UTF-8 text, for the steps that re-read tagged files
// after the scan and must skip any file they cannot use.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvane {

// The whole file when it can be read and is valid UTF-8, or none. Never
// throws: a path that became a directory or vanished since the scan is just
// "none".
std::optional<std::string> read_utf8_file(const std::filesystem::path& path);

}  // namespace quorvane
