#include "manifest/toml_key_depth.h"

namespace quorvane {
namespace {

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// The position just past the string that opens at `pos` with `quote`, or the
// text's end. Only valid TOML needs to be read right: the reader stops at the
// first fault, so nothing after one is ever built.
std::size_t skip_string(std::string_view text, std::size_t pos, char quote) {
  const bool escapes = quote == '"';
  const std::string_view triple = escapes ? "\"\"\"" : "'''";
  if (text.substr(pos, 3) == triple) {
    for (std::size_t at = pos + 3; at < text.size(); ++at) {
      if (escapes && text[at] == '\\') {
        ++at;
      } else if (text.substr(at, 3) == triple) {
        // Up to two more quotes close it too, being part of its content.
        at += 3;
        for (int extra = 0; extra < 2 && at < text.size() && text[at] == quote; ++extra) ++at;
        return at;
      }
    }
    return text.size();
  }
  for (std::size_t at = pos + 1; at < text.size(); ++at) {
    if (escapes && text[at] == '\\') {
      ++at;
    } else if (text[at] == quote || text[at] == '\n') {
      return at + 1;
    }
  }
  return text.size();
}

KeyTooDeep position_of(std::string_view text, std::size_t pos) {
  KeyTooDeep at{1, 1};
  for (std::size_t i = 0; i < pos; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++at.column;
    }
  }
  return at;
}

}  // namespace

std::optional<KeyTooDeep> find_key_too_deep(std::string_view text) {
  std::size_t parts = 0;    // of the dotted run being read
  bool after_dot = false;   // its last token was a dot
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    const bool part = c == '"' || c == '\'' || is_bare_key_char(c);
    if (part) {
      parts = after_dot ? parts + 1 : 1;
      after_dot = false;
      if (parts > kMaxKeyParts) return position_of(text, pos);
      if (c == '"' || c == '\'') {
        pos = skip_string(text, pos, c);
      } else {
        while (pos < text.size() && is_bare_key_char(text[pos])) ++pos;
      }
      continue;
    }
    if (c == '.') {
      after_dot = parts > 0 && !after_dot;
      if (!after_dot) parts = 0;
    } else if (c == '#') {
      while (pos < text.size() && text[pos] != '\n') ++pos;
      parts = 0;
      after_dot = false;
      continue;
    } else if (c != ' ' && c != '\t') {
      parts = 0;
      after_dot = false;
    }
    ++pos;
  }
  return std::nullopt;
}

}  // namespace quorvane
