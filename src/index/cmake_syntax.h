// A syntax reader for CMake files. It yields a tree shaped like a tree-sitter
// tree (node kinds, named flags, byte ranges, 0-based row/column points, an
// error flag) so the code item walk can run over it as over any grammar's tree.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvane {

struct CMakePoint {
  std::uint32_t row = 0;
  std::uint32_t column = 0;  // in bytes
};

struct CMakeNode {
  std::string_view kind;  // points at a static string
  bool named = true;
  bool is_error = false;  // this node is an error or a missing node
  bool has_error = false; // this node or any node below it is an error
  std::uint32_t start_byte = 0;
  std::uint32_t end_byte = 0;
  CMakePoint start;
  CMakePoint end;
  std::vector<std::uint32_t> children;  // indices into CMakeTree::nodes, in source order
};

struct CMakeTree {
  std::vector<CMakeNode> nodes;  // nodes[0] is the root, of kind "source_file"
  const CMakeNode& root() const { return nodes.front(); }
};

// Never fails: unbalanced parentheses, unterminated bracket arguments or
// comments and unclosed function/macro/block commands become error nodes.
CMakeTree parse_cmake(std::string_view text);

}  // namespace quorvane
