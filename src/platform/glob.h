// Glob patterns for exclude settings: whole-path, case-sensitive matching in
// which `*` and `?` also match "/".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace quorvane {

class GlobPattern {
 public:
  // Fails with the compiler's reason when the text is not a valid pattern.
  static Result<GlobPattern> compile(std::string_view text);

  bool matches(std::string_view path) const;
  const std::string& text() const { return text_; }

 private:
  enum class TokenKind {
    Literal,    // one given character
    AnyChar,    // `?`
    AnyRun,     // `*`, or a `**` that is the whole pattern or ends it
    DirPrefix,  // `**/`: nothing, or any run that ends with "/"
    Class,      // `[...]`
  };
  struct Token {
    TokenKind kind = TokenKind::Literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // inclusive bounds, sorted and disjoint
  };

  // The pattern as a set of token positions held in one word: bit i stands
  // for "the first i tokens have matched", so a path is matched in a single
  // pass over its characters. Built for patterns of fewer than 64 tokens.
  struct Automaton {
    std::array<std::uint64_t, 128> ascii_steps{};  // bit i: token i takes that ASCII byte
    std::uint64_t runs = 0;         // `*` tokens: any run of characters
    std::uint64_t dir_prefixes = 0;  // `**/` tokens: nothing, or a run ending in "/"
    std::uint64_t skippable = 0;     // tokens that may match nothing
    unsigned final_bit = 0;
  };

  GlobPattern() = default;
  static bool token_accepts(const Token& token, char32_t c);
  std::uint64_t step_mask(char32_t c) const;
  Automaton build_automaton() const;
  bool matches_by_masks(std::string_view path) const;
  bool matches_by_positions(std::string_view path) const;

  std::string text_;
  std::vector<Token> tokens_;
  std::size_t min_length_ = 0;  // tokens that take exactly one character
  std::optional<Automaton> automaton_;
};

}  // namespace quorvane
