// How the scanner reads a file: the built-in extension table and the comment
// families that custom extensions may name.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

enum class ScanLanguage : std::uint8_t {
  Rust = 0,
  CLike = 1,
  JsTs = 2,
  Python = 3,
  Markdown = 4,
  CMake = 5,
  Yaml = 6,
  Hash = 7,
  Tla = 8,
};

// Custom extensions (lower-cased, without the dot) -> the language whose
// comment family they use.
using ExtensionMap = std::map<std::string, ScanLanguage, std::less<>>;

// The language of a lower-cased extension (without its dot) in the built-in table.
std::optional<ScanLanguage> builtin_language(std::string_view lower_extension);
bool is_builtin_extension(std::string_view lower_extension);

// "c_like", "python", "markdown", "hash" or "tla"; anything else gives none.
std::optional<ScanLanguage> family_from_name(std::string_view name);

}  // namespace quorvane
