// Comment extraction: the comment texts of each line.
#pragma once

#include <string_view>
#include <vector>

#include "languages/languages.h"

namespace quorvane {

// The comment texts of one line: slices of the line, in line order.
using CommentTexts = std::vector<std::string_view>;

// The scanners append the line's comment texts to `out`.
void comment_texts(std::string_view line, ScanLanguage language, bool& in_block,
                   CommentTexts& out);
void scan_c_like_line(std::string_view line, bool& in_block, CommentTexts& out);
void scan_python_line(std::string_view line, std::string_view& open_delimiter,
                      CommentTexts& out);

// Reads the comment texts of one file's lines, in order, whatever the
// language, carrying what a line leaves open to the next.
class CommentReader {
 public:
  explicit CommentReader(ScanLanguage language) : language_(language) {}
  // Appends the line's comment texts to `out`.
  void read_line(std::string_view line, CommentTexts& out);

 private:
  ScanLanguage language_;
  bool in_block_ = false;            // C-like: the line begins inside /* */
  std::string_view open_delimiter_;  // Python: the open triple quote, or empty
};

}  // namespace quorvane
