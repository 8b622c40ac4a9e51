// A read-only view over the nodes of a syntax tree, so that one item walk runs
// over a tree-sitter tree and over the CMake reader's tree alike.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cmake_syntax.h"

namespace quorvane {

struct SyntaxPoint {
  std::uint32_t row = 0;
  std::uint32_t column = 0;  // in bytes
};

class SyntaxNode {
 public:
  explicit SyntaxNode(TSNode node) : ts_(node) {}
  SyntaxNode(const CMakeTree& tree, std::uint32_t index) : cmake_(&tree), index_(index) {}

  std::string_view kind() const;
  // The grammar's id of the node's kind; none for CMake trees, which have
  // kind strings only.
  std::optional<TSSymbol> symbol() const;
  bool named() const;
  bool is_error() const;   // this node is an error or a missing node
  bool has_error() const;  // this node or any node below it is one
  std::uint32_t start_byte() const;
  std::uint32_t end_byte() const;
  SyntaxPoint start_point() const;
  SyntaxPoint end_point() const;

  // All children, named and anonymous, in source order.
  std::vector<SyntaxNode> children() const;
  // The child under a field name; CMake trees have no fields.
  std::optional<SyntaxNode> child_by_field(std::string_view field) const;

 private:
  const CMakeNode& cmake_node() const { return cmake_->nodes[index_]; }

  TSNode ts_{};
  const CMakeTree* cmake_ = nullptr;
  std::uint32_t index_ = 0;
};

// Steps through a tree in constant time per step, so that a walk needs no
// recursion however deep the tree is.
class SyntaxCursor {
 public:
  explicit SyntaxCursor(TSNode root);
  explicit SyntaxCursor(const CMakeTree& tree);
  ~SyntaxCursor();
  SyntaxCursor(const SyntaxCursor&) = delete;
  SyntaxCursor& operator=(const SyntaxCursor&) = delete;

  SyntaxNode node() const;
  bool goto_first_child();
  bool goto_next_sibling();
  bool goto_parent();

 private:
  TSTreeCursor ts_{};
  const CMakeTree* cmake_ = nullptr;
  // For CMake trees: (node index, position among its parent's children), root first.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> path_;
};

}  // namespace quorvane
