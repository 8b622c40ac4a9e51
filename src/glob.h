// Glob patterns for exclude settings: whole-path, case-sensitive matching in
// which `*` and `?` also match "/".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.h"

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
    std::vector<std::pair<char32_t, char32_t>> ranges;  // inclusive bounds
  };

  GlobPattern() = default;
  static bool token_accepts(const Token& token, char32_t c);

  std::string text_;
  std::vector<Token> tokens_;
};

}  // namespace quorvane
