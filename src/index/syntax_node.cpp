/*
 * Implements SyntaxNode and SyntaxPreorder over two backings: a tree-sitter node, or an index into
 * a CMakeTree's node vector. Every accessor tests cmake_ first, then reads either the stored CMake
 * node fields or the tree-sitter API. SyntaxPreorder hands tree-sitter trees to the
 * quorvane_preorder walk. It walks CMake trees itself with an explicit stack of (node, next child)
 * pairs, yielding each node before its children and those before its next sibling.
 */
#include "index/syntax_node.h"

#include <cstring>

namespace quorvane {

std::string_view SyntaxNode::kind() const {
  return cmake_ ? cmake_node().kind : std::string_view(ts_node_type(ts_));
}

std::optional<TSSymbol> SyntaxNode::symbol() const {
  if (cmake_) return std::nullopt;
  return ts_node_symbol(ts_);
}

bool SyntaxNode::named() const { return cmake_ ? cmake_node().named : ts_node_is_named(ts_); }

bool SyntaxNode::is_error() const {
  // A tree-sitter missing node, which error recovery inserts without text, counts as an error just
  // as an ERROR node does.
  return cmake_ ? cmake_node().is_error : (ts_node_is_error(ts_) || ts_node_is_missing(ts_));
}

bool SyntaxNode::has_error() const {
  return cmake_ ? cmake_node().has_error : ts_node_has_error(ts_);
}

std::uint32_t SyntaxNode::start_byte() const {
  return cmake_ ? cmake_node().start_byte : ts_node_start_byte(ts_);
}

std::uint32_t SyntaxNode::end_byte() const {
  return cmake_ ? cmake_node().end_byte : ts_node_end_byte(ts_);
}

SyntaxPoint SyntaxNode::start_point() const {
  if (cmake_) return {cmake_node().start.row, cmake_node().start.column};
  TSPoint p = ts_node_start_point(ts_);
  return {p.row, p.column};
}

SyntaxPoint SyntaxNode::end_point() const {
  if (cmake_) return {cmake_node().end.row, cmake_node().end.column};
  TSPoint p = ts_node_end_point(ts_);
  return {p.row, p.column};
}

std::vector<SyntaxNode> SyntaxNode::children() const {
  std::vector<SyntaxNode> out;
  if (cmake_) {
    for (std::uint32_t child : cmake_node().children) out.emplace_back(*cmake_, child);
    return out;
  }
  // ts_node_child(i) scans from the first child each time; a cursor does not.
  TSTreeCursor cursor = ts_tree_cursor_new(ts_);
  // For a node without children the cursor cannot descend, and the vector stays empty.
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      out.emplace_back(ts_tree_cursor_current_node(&cursor));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  // The cursor holds allocated memory, so it is freed whether or not any child was found.
  ts_tree_cursor_delete(&cursor);
  return out;
}

std::optional<SyntaxNode> SyntaxNode::child_by_field_id(TSFieldId field) const {
  if (cmake_) return std::nullopt;
  TSNode child = ts_node_child_by_field_id(ts_, field);
  if (ts_node_is_null(child)) return std::nullopt;
  return SyntaxNode(child);
}

// An empty span passes a null filter, which the C walk reads as keep every leaf. The span's data
// must outlive the walk.
SyntaxPreorder::SyntaxPreorder(const TSTree& tree, std::span<const std::uint32_t> leaf_filter)
    : ts_(quorvane_preorder_new(&tree, leaf_filter.empty() ? nullptr : leaf_filter.data(),
                                static_cast<std::uint32_t>(leaf_filter.size()))) {}

SyntaxPreorder::SyntaxPreorder(const CMakeTree& tree) : cmake_(&tree) {}

// This also runs for CMake walks, where ts_ is null; quorvane_preorder_delete returns at once on
// null.
SyntaxPreorder::~SyntaxPreorder() { quorvane_preorder_delete(ts_); }

std::optional<SyntaxPreorder::Step> SyntaxPreorder::next() {
  if (cmake_) return next_cmake();
  TSNode node;
  std::uint32_t depth = 0;
  if (!quorvane_preorder_next(ts_, &node, &depth)) return std::nullopt;
  return Step{SyntaxNode(node), depth};
}

std::optional<SyntaxPreorder::Step> SyntaxPreorder::next_cmake() {
  // The first call yields the root at depth 0 and pushes it as a frame whose next child is 0.
  if (!started_) {
    started_ = true;
    path_.emplace_back(0, 0);
    return Step{SyntaxNode(*cmake_, 0), 0};
  }
  while (!path_.empty()) {
    // These are references into path_. next_child is bumped before the emplace_back below, which
    // may reallocate, so they are not read after it.
    auto& [index, next_child] = path_.back();
    const auto& children = cmake_->nodes[index].children;
    if (next_child == children.size()) {
      path_.pop_back();
      continue;
    }
    std::uint32_t child = children[next_child++];
    // The depth is the number of frames above the child. For example, a child of the root is
    // yielded while path_ holds only the root, so its depth is 1.
    std::size_t depth = path_.size();
    path_.emplace_back(child, 0);
    return Step{SyntaxNode(*cmake_, child), depth};
  }
  return std::nullopt;
}

}  // namespace quorvane
