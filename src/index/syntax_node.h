// A read-only view over the nodes of a syntax tree, so that one item walk runs
// over a tree-sitter tree and over the CMake reader's tree alike.
#pragma once

#include <tree_sitter/api.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "index/cmake_syntax.h"
#include "index/ts_preorder.h"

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
  // The child under a field (by the grammar's field id); CMake trees have no
  // fields.
  std::optional<SyntaxNode> child_by_field_id(TSFieldId field) const;

 private:
  const CMakeNode& cmake_node() const { return cmake_->nodes[index_]; }

  TSNode ts_{};
  const CMakeTree* cmake_ = nullptr;
  std::uint32_t index_ = 0;
};

// Visits every node of a tree in pre-order, each with the number of its
// ancestors, in constant time per node, so that a walk needs no recursion
// however deep the tree is.
class SyntaxPreorder {
 public:
  // Leaves whose symbol `leaf_filter` leaves at zero are passed over (see
  // quorvane_preorder_new); an empty filter keeps every node.
  SyntaxPreorder(const TSTree& tree, std::span<const std::uint32_t> leaf_filter);
  explicit SyntaxPreorder(const CMakeTree& tree);
  ~SyntaxPreorder();
  SyntaxPreorder(const SyntaxPreorder&) = delete;
  SyntaxPreorder& operator=(const SyntaxPreorder&) = delete;

  struct Step {
    SyntaxNode node;
    std::size_t depth = 0;  // the root's is 0
  };
  std::optional<Step> next();

 private:
  std::optional<Step> next_cmake();

  QuorvanePreorder* ts_ = nullptr;
  const CMakeTree* cmake_ = nullptr;
  // For CMake trees: (node index, next child to visit) of the nodes whose
  // children are being visited, root first.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> path_;
  bool started_ = false;
};

}  // namespace quorvane
