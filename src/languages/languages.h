// The languages quorvane reads: which language a file's name gives, and how
// the tag scanner reads its comments. One table (languages.cpp) holds a row
// per language; language_table.h shows it, grammars.h gives the item index's
// side of it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// How the scanner reads a file. Each value reads as one comment family;
// custom extensions take the value of the family a manifest names.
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

// The tree-sitter grammar (or, for CMake, the project's own reader) that
// indexes a file's items.
enum class GrammarLanguage : std::uint8_t {
  Rust,
  Python,
  Cpp,
  JavaScript,
  TypeScript,
  Tsx,
  Bash,
  PowerShell,
  Yaml,
  CMake,
};

// Where comment text sits on a line; the scanner has one reader for each.
enum class CommentFamily : std::uint8_t {
  CLike,     // "//" to the line's end and "/* */" over lines
  Hash,      // "#" to the line's end
  Python,    // "#" to the line's end and triple-quoted strings over lines
  Markdown,  // every line whole
  Tla,       // "\*" to the line's end
};

// Custom extensions (lower-cased, without the dot) -> the language whose
// comment family they use.
using ExtensionMap = std::map<std::string, ScanLanguage, std::less<>>;

// A file's language as its name gives it: how the scanner reads its comments
// and the grammar that indexes its items. The scan works it out once, where
// it meets the file, and its records carry it on; its three bytes fit in the
// padding after a record's line number.
struct FileLanguage {
  ScanLanguage scan{};
  // None for Markdown, TLA+ and every custom extension.
  std::optional<GrammarLanguage> grammar;
  bool operator==(const FileLanguage&) const = default;
};

// The language of a file from its name: "CMakeLists.txt" exactly, else the
// ASCII-lower-cased extension in the built-in table, then in `extensions`.
// None for a file the scan does not read.
std::optional<FileLanguage> language_for_path(std::string_view path,
                                              const ExtensionMap& extensions);

// The extension of a path's last component, after its last dot, with ASCII
// letters lower-cased; none when the name has no dot or its only dot leads.
std::optional<std::string> lower_extension(std::string_view path);

// The language of a lower-cased extension (without its dot) in the built-in table.
std::optional<ScanLanguage> builtin_language(std::string_view lower_extension);
bool is_builtin_extension(std::string_view lower_extension);

// "c_like", "python", "markdown", "hash" or "tla"; anything else gives none.
std::optional<ScanLanguage> family_from_name(std::string_view name);
// Those names, joined by ", ", for messages.
std::string family_names();

CommentFamily comment_family(ScanLanguage language);
// The bytes without which a line can neither hold a tag nor change the
// comment state carried to the next line: "[" and one or two more.
std::string_view watched_bytes(ScanLanguage language);

}  // namespace quorvane
