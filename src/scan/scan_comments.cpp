#include "scan/scan_comments.h"

#include <cstring>

// A comment family without its reader in comment_texts does not compile.
#pragma GCC diagnostic error "-Wswitch"

namespace quorvane {
namespace {

constexpr std::string_view kTripleDouble = "\"\"\"";
constexpr std::string_view kTripleSingle = "'''";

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
  switch (comment_family(language)) {
    case CommentFamily::CLike:
      scan_c_like_line(line, in_block, out);
      return;
    case CommentFamily::Markdown:
      out.push_back(line);
      return;
    case CommentFamily::Tla:
      append_from_marker(line, "\\*", out);
      return;
    case CommentFamily::Hash:
      append_from_marker(line, "#", out);
      return;
    case CommentFamily::Python:
      return;  // carries its own state: see scan_python_line
  }
}

void CommentReader::read_line(std::string_view line, CommentTexts& out) {
  if (comment_family(language_) == CommentFamily::Python) {
    scan_python_line(line, open_delimiter_, out);
  } else {
    comment_texts(line, language_, in_block_, out);
  }
}

}  // namespace quorvane
