#include "platform/glob.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/unicode.h"

namespace quorvane {
namespace {

std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> chars;
  chars.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) chars.push_back(next_code_point(text, pos));
  return chars;
}

Error glob_error(std::string_view text, std::string_view reason) {
  return Error{fmt::format("invalid glob pattern '{}': {}", text, reason)};
}

// Sorted, disjoint and non-empty, so that a membership test is one binary
// search however many members a class repeats or overlaps.
void normalise_ranges(std::vector<std::pair<char32_t, char32_t>>& ranges) {
  std::erase_if(ranges, [](const auto& range) { return range.first > range.second; });
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<char32_t, char32_t>> merged;
  for (const auto& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  ranges = std::move(merged);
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
        // `**/**/` says no more than `**/`: a run of them is kept as one, so
        // that matching does not grow with the run's length.
        if (!trailing && !pattern.tokens_.empty() && pattern.tokens_.back().kind == TokenKind::DirPrefix) {
          continue;
        }
      }
    } else if (c == U'?') {
      token.kind = TokenKind::AnyChar;
      i += 1;
    } else if (c == U'[') {
      std::size_t first = i + 1;
      token.kind = TokenKind::Class;
      token.negated = first < n && chars[first] == U'!';
      if (token.negated) ++first;
      if (first >= n) return glob_error(text, "unclosed character class");
      // The first member may itself be "]"; the class ends at the next "]".
      std::size_t close = first + 1;
      while (close < n && chars[close] != U']') ++close;
      if (close >= n) return glob_error(text, "unclosed character class");
      for (std::size_t p = first; p < close;) {
        if (p + 2 < close && chars[p + 1] == U'-') {
          token.ranges.emplace_back(chars[p], chars[p + 2]);
          p += 3;
        } else {
          token.ranges.emplace_back(chars[p], chars[p]);
          p += 1;
        }
      }
      normalise_ranges(token.ranges);
      i = close + 1;
    } else {
      token.kind = TokenKind::Literal;
      token.literal = c;
      i += 1;
    }
    if (token.kind != TokenKind::AnyRun && token.kind != TokenKind::DirPrefix) ++pattern.min_length_;
    pattern.tokens_.push_back(std::move(token));
  }
  if (pattern.tokens_.size() < 64) pattern.automaton_ = pattern.build_automaton();
  return pattern;
}

bool GlobPattern::token_accepts(const Token& token, char32_t c) {
  switch (token.kind) {
    case TokenKind::Literal:
      return token.literal == c;
    case TokenKind::AnyChar:
      return true;
    case TokenKind::Class: {
      // The first range that ends at or after `c` is the only one that may hold it.
      const auto range = std::lower_bound(token.ranges.begin(), token.ranges.end(), c,
                                          [](const auto& r, char32_t value) { return r.second < value; });
      const bool member = range != token.ranges.end() && range->first <= c;
      return member != token.negated;
    }
    case TokenKind::AnyRun:
    case TokenKind::DirPrefix:
      break;
  }
  return false;
}

// The one-character tokens that take `c`.
std::uint64_t GlobPattern::step_mask(char32_t c) const {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (token_accepts(tokens_[i], c)) mask |= std::uint64_t{1} << i;
  }
  return mask;
}

GlobPattern::Automaton GlobPattern::build_automaton() const {
  Automaton automaton;
  for (char32_t c = 0; c < 128; ++c) automaton.ascii_steps[c] = step_mask(c);
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (tokens_[i].kind == TokenKind::AnyRun) automaton.runs |= bit;
    if (tokens_[i].kind == TokenKind::DirPrefix) automaton.dir_prefixes |= bit;
  }
  automaton.skippable = automaton.runs | automaton.dir_prefixes;
  automaton.final_bit = static_cast<unsigned>(tokens_.size());
  return automaton;
}

namespace {

// Adds the positions reachable by letting tokens match nothing.
std::uint64_t skip_empty(std::uint64_t reach, std::uint64_t skippable) {
  while (true) {
    const std::uint64_t wider = reach | ((reach & skippable) << 1);
    if (wider == reach) return reach;
    reach = wider;
  }
}

}  // namespace

bool GlobPattern::matches(std::string_view path) const {
  // Each of those tokens takes one character of at least one byte; a path too
  // short for them is refused before any work that grows with the pattern.
  if (path.size() < min_length_) return false;
  return automaton_ ? matches_by_masks(path) : matches_by_positions(path);
}

// One step per character: a token that takes it moves its bit on, a `*`
// keeps its bit, and a `**/` run once begun moves on after every "/"; no
// position is ever tried twice.
bool GlobPattern::matches_by_masks(std::string_view path) const {
  const Automaton& automaton = *automaton_;
  std::uint64_t reach = skip_empty(1, automaton.skippable);
  std::uint64_t open_dir_runs = 0;  // `**/` tokens whose run has begun
  for (std::size_t pos = 0; pos < path.size() && (reach | open_dir_runs) != 0;) {
    const auto byte = static_cast<unsigned char>(path[pos]);
    std::uint64_t steps;
    if (byte < 0x80) {
      steps = automaton.ascii_steps[byte];
      ++pos;
    } else {
      steps = step_mask(next_code_point(path, pos));
    }
    open_dir_runs |= reach & automaton.dir_prefixes;
    std::uint64_t next = ((reach & steps) << 1) | (reach & automaton.runs);
    if (byte == '/') next |= open_dir_runs << 1;
    reach = skip_empty(next, automaton.skippable);
  }
  return ((reach >> automaton.final_bit) & 1) != 0;
}

// Tracks, token by token, every path position that the tokens so far can
// reach; linear in the product of the two lengths, with no backtracking.
// Serves patterns too long for one word of positions.
bool GlobPattern::matches_by_positions(std::string_view path) const {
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
          next[j] = j > 0 && reach[j - 1] && token_accepts(token, chars[j - 1]);
          break;
      }
    }
    reach.swap(next);
  }
  return reach[n];
}

}  // namespace quorvane
