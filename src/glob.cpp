#include "glob.h"

#include <fmt/format.h>

#include "unicode.h"

namespace quorvane {
namespace {

std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> chars;
  chars.reserve(text.size());
  // Positions from here on count code points, not bytes, so a multibyte character is one `?`.
  for (std::size_t pos = 0; pos < text.size();) chars.push_back(next_code_point(text, pos));
  return chars;
}

Error glob_error(std::string_view text, std::string_view reason) {
  return Error{fmt::format("invalid glob pattern '{}': {}", text, reason)};
}

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view text) {
  const std::vector<char32_t> chars = decode(text);
  const std::size_t n = chars.size();
  GlobPattern pattern;
  pattern.text_ = std::string(text);

  for (std::size_t i = 0; i < n;) {
    const char32_t c = chars[i];
    Token token;
    if (c == U'*') {
      std::size_t run = 0;
      while (i + run < n && chars[i + run] == U'*') ++run;
      if (run >= 3) return glob_error(text, "three or more `*` in a row");
      if (run == 1) {
        token.kind = TokenKind::AnyRun;
        i += 1;
      } else {
        if (i != 0 && chars[i - 1] != U'/') {
          return glob_error(text, "`**` must stand at the start or right after `/`");
        }
        if (i + 2 < n && chars[i + 2] != U'/') {
          return glob_error(text, "`**` must end the pattern or be followed by `/`");
        }
        // A trailing `**` behaves as `*`, since `*` already crosses "/".
        const bool trailing = i + 2 == n;
        token.kind = trailing ? TokenKind::AnyRun : TokenKind::DirPrefix;
        i += trailing ? 2 : 3;
      }
    } else if (c == U'?') {
      token.kind = TokenKind::AnyChar;
      i += 1;
    } else if (c == U'[') {
      std::size_t first = i + 1;
      token.kind = TokenKind::Class;
      token.negated = first < n && chars[first] == U'!';
      if (token.negated) ++first;
      // "[" or "[!" at the very end has no member at all, so the class cannot close.
      if (first >= n) return glob_error(text, "unclosed character class");
      // The first member may itself be "]"; the class ends at the next "]".
      std::size_t close = first + 1;
      while (close < n && chars[close] != U']') ++close;
      if (close >= n) return glob_error(text, "unclosed character class");
      for (std::size_t p = first; p < close;) {
        // A "-" needs a member after it to form a range: in "[a-]", p + 2 equals close, so 'a' and
        // '-' become two single members.
        if (p + 2 < close && chars[p + 1] == U'-') {
          token.ranges.emplace_back(chars[p], chars[p + 2]);
          p += 3;
        } else {
          token.ranges.emplace_back(chars[p], chars[p]);
          p += 1;
        }
      }
      i = close + 1;
    } else {
      token.kind = TokenKind::Literal;
      token.literal = c;
      i += 1;
    }
    pattern.tokens_.push_back(std::move(token));
  }
  return pattern;
}

bool GlobPattern::token_accepts(const Token& token, char32_t c) {
  switch (token.kind) {
    case TokenKind::Literal:
      return token.literal == c;
    case TokenKind::AnyChar:
      return true;
    case TokenKind::Class: {
      bool member = false;
      for (const auto& [low, high] : token.ranges) member = member || (low <= c && c <= high);
      return member != token.negated;
    }
    case TokenKind::AnyRun:
    case TokenKind::DirPrefix:
      break;
  }
  // AnyRun and DirPrefix consume no single character; matches handles them itself and never asks
  // here.
  return false;
}

// Tracks, token by token, every path position that the tokens so far can
// reach; linear in the product of the two lengths, with no backtracking.
bool GlobPattern::matches(std::string_view path) const {
  const std::vector<char32_t> chars = decode(path);
  const std::size_t n = chars.size();
  std::vector<bool> reach(n + 1, false);
  std::vector<bool> next(n + 1, false);
  reach[0] = true;
  for (const Token& token : tokens_) {
    bool seen = false;  // some earlier position is reachable
    for (std::size_t j = 0; j <= n; ++j) {
      switch (token.kind) {
        case TokenKind::AnyRun:
          seen = seen || reach[j];
          next[j] = seen;
          break;
        case TokenKind::DirPrefix:
          next[j] = reach[j] || (seen && chars[j - 1] == U'/');
          seen = seen || reach[j];
          break;
        default:
          // Every other token consumes exactly one character, so reachability shifts one place to
          // the right.
          next[j] = j > 0 && reach[j - 1] && token_accepts(token, chars[j - 1]);
          break;
      }
    }
    // Every pass writes all of next, so no value from an earlier token survives the swap.
    reach.swap(next);
  }
  // A match must consume the whole path; a pattern with no tokens matches only the empty path.
  return reach[n];
}

}  // namespace quorvane
