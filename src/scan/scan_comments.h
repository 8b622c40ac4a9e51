// Comment extraction: the comment texts of each line.
#pragma once

#include <string_view>
#include <vector>

#include "languages/languages.h"

namespace quorvane {

// The comment texts of one line: slices of the line, in line order.
using CommentTexts = std::vector<std::string_view>;

// State carried from one line of a file to the next.
struct CommentState {
  bool in_block = false;              // C-like: the line begins inside /* */
  std::string_view open_delimiter;    // Python: the open triple quote, or empty
};

// The scanners append the line's comment texts to `out`.
void comment_texts(std::string_view line, ScanLanguage language, bool& in_block,
                   CommentTexts& out);
void scan_c_like_line(std::string_view line, bool& in_block, CommentTexts& out);
void scan_python_line(std::string_view line, std::string_view& open_delimiter,
                      CommentTexts& out);

// All comment texts of one line, whatever the language, with the carried state.
void line_comment_texts(std::string_view line, ScanLanguage language, CommentState& state,
                        CommentTexts& out);

}  // namespace quorvane
