// Glob patterns for exclude settings: whole-path, case-sensitive matching in
// which `*` and `?` also match "/".
#pragma once

#include <string>
#include <string_view>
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
  struct Token;
  GlobPattern() = default;
  std::string text_;
  std::vector<std::string> tokens_;  // representation is the glob module's own
};

}  // namespace quorvane
