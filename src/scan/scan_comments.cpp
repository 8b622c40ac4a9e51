#include "scan/scan_comments.h"

#include <cstring>

#include "platform/unicode.h"

namespace quorvane {
namespace {

constexpr std::string_view kTripleDouble = "\"\"\"";
constexpr std::string_view kTripleSingle = "'''";

std::string_view last_component(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string_view> extension_of(std::string_view name) {
  if (name == "..") return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The position after the double quote that closes a string whose contents
// begin at `pos`, or the line's end; a backslash with a byte after it escapes that byte.
std::size_t skip_string(std::string_view line, std::size_t pos) {
  const std::size_t n = line.size();
  while (pos < n) {
    const char c = line[pos];
    if (c == '\\' && pos + 1 < n) {
      pos += 2;
    } else {
      pos += 1;
      if (c == '"') return pos;
    }
  }
  return n;
}

// The text from the first `marker` to the end of the line.
void append_from_marker(std::string_view line, std::string_view marker, CommentTexts& out) {
  const std::size_t at = line.find(marker);
  if (at != std::string_view::npos) out.push_back(line.substr(at));
}

}  // namespace

std::optional<ScanLanguage> language_for_path(std::string_view path,
                                              const ExtensionMap& extensions) {
  const std::string_view name = last_component(path);
  if (name == "CMakeLists.txt") return ScanLanguage::CMake;
  const auto extension = extension_of(name);
  if (!extension || !is_valid_utf8(*extension)) return std::nullopt;
  const std::string lower = ascii_lower(*extension);
  if (auto builtin = builtin_language(lower)) return builtin;
  if (auto custom = extensions.find(lower); custom != extensions.end()) return custom->second;
  return std::nullopt;
}

void scan_c_like_line(std::string_view line, bool& in_block, CommentTexts& out) {
  const char* const data = line.data();
  const std::size_t n = line.size();
  // Without a slash no comment can open on the line, and strings end with it.
  if (!in_block && std::memchr(data, '/', n) == nullptr) return;
  std::size_t pos = 0;
  std::size_t block_start = 0;
  while (pos < n) {
    if (in_block) {
      // Block text is skipped in one step up to the next asterisk.
      const void* star = std::memchr(data + pos, '*', n - pos);
      if (star == nullptr) break;
      pos = static_cast<std::size_t>(static_cast<const char*>(star) - data);
      if (pos + 1 < n && data[pos + 1] == '/') {
        out.push_back(line.substr(block_start, pos + 2 - block_start));
        in_block = false;
        pos += 2;
      } else {
        pos += 1;
      }
      continue;
    }
    while (pos < n && data[pos] != '/' && data[pos] != '"') ++pos;
    if (pos == n) break;
    if (data[pos] == '"') {
      pos = skip_string(line, pos + 1);
      continue;
    }
    if (pos + 1 < n && data[pos + 1] == '/') {
      out.push_back(line.substr(pos));
      return;
    }
    if (pos + 1 < n && data[pos + 1] == '*') {
      block_start = pos;
      in_block = true;
      pos += 2;
      continue;
    }
    pos += 1;
  }
  if (in_block) out.push_back(line.substr(block_start));
}

void scan_python_line(std::string_view line, std::string_view& open_delimiter,
                      CommentTexts& out) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (!open_delimiter.empty()) {
      const std::size_t close = line.find(open_delimiter, pos);
      if (close == std::string_view::npos) {
        out.push_back(line.substr(pos));
        return;
      }
      out.push_back(line.substr(pos, close + 3 - pos));
      open_delimiter = {};
      pos = close + 3;
      continue;
    }
    // The earliest "#" or triple quote; a lone quote is passed over.
    std::size_t at = line.find_first_of("#\"'", pos);
    while (at != std::string_view::npos && line[at] != '#' &&
           line.compare(at, 3, line[at] == '"' ? kTripleDouble : kTripleSingle) != 0) {
      at = line.find_first_of("#\"'", at + 1);
    }
    if (at == std::string_view::npos) return;
    if (line[at] == '#') {
      out.push_back(line.substr(at));
      return;
    }
    const std::string_view quote = line[at] == '"' ? kTripleDouble : kTripleSingle;
    const std::size_t close = line.find(quote, at + 3);
    if (close == std::string_view::npos) {
      out.push_back(line.substr(at));
      open_delimiter = quote;
      return;
    }
    out.push_back(line.substr(at, close + 3 - at));
    pos = close + 3;
  }
}

void comment_texts(std::string_view line, ScanLanguage language, bool& in_block,
                   CommentTexts& out) {
  switch (language) {
    case ScanLanguage::Rust:
    case ScanLanguage::CLike:
    case ScanLanguage::JsTs:
      scan_c_like_line(line, in_block, out);
      return;
    case ScanLanguage::Markdown:
      out.push_back(line);
      return;
    case ScanLanguage::Tla:
      append_from_marker(line, "\\*", out);
      return;
    case ScanLanguage::CMake:
    case ScanLanguage::Yaml:
    case ScanLanguage::Hash:
      append_from_marker(line, "#", out);
      return;
    case ScanLanguage::Python:
      return;  // carries its own state: see scan_python_line
  }
}

void line_comment_texts(std::string_view line, ScanLanguage language, CommentState& state,
                        CommentTexts& out) {
  if (language == ScanLanguage::Python) {
    scan_python_line(line, state.open_delimiter, out);
  } else {
    comment_texts(line, language, state.in_block, out);
  }
}

}  // namespace quorvane
