/*
 * When cmake_ is null, each SyntaxNode method answers from the tree-sitter node; otherwise it
 * answers from the CMake tree's node at index_. SyntaxCursor works the same way. Over a
 * tree-sitter tree it forwards to a TSTreeCursor. Over a CMake tree it keeps path_, a stack of
 * (node index, position among siblings) pairs from the root down, and each move pushes, pops or
 * rewrites the top entry.
 */
#include "syntax_node.h"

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
  // For tree-sitter, a missing node, one the parser inserted to recover, also counts as an error.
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
  if (ts_tree_cursor_goto_first_child(&cursor)) {
    do {
      out.emplace_back(ts_tree_cursor_current_node(&cursor));
    } while (ts_tree_cursor_goto_next_sibling(&cursor));
  }
  ts_tree_cursor_delete(&cursor);
  return out;
}

std::optional<SyntaxNode> SyntaxNode::child_by_field(std::string_view field) const {
  if (cmake_) return std::nullopt;
  TSNode child = ts_node_child_by_field_name(ts_, field.data(), static_cast<std::uint32_t>(field.size()));
  if (ts_node_is_null(child)) return std::nullopt;
  return SyntaxNode(child);
}

SyntaxCursor::SyntaxCursor(TSNode root) : ts_(ts_tree_cursor_new(root)) {}

// The CMake tree's root is node 0, at position 0.
SyntaxCursor::SyntaxCursor(const CMakeTree& tree) : cmake_(&tree) { path_.emplace_back(0, 0); }

SyntaxCursor::~SyntaxCursor() {
  // Only a tree-sitter cursor was created, so only it needs to be freed.
  if (!cmake_) ts_tree_cursor_delete(&ts_);
}

SyntaxNode SyntaxCursor::node() const {
  if (cmake_) return SyntaxNode(*cmake_, path_.back().first);
  return SyntaxNode(ts_tree_cursor_current_node(&ts_));
}

bool SyntaxCursor::goto_first_child() {
  if (!cmake_) return ts_tree_cursor_goto_first_child(&ts_);
  const auto& children = cmake_->nodes[path_.back().first].children;
  if (children.empty()) return false;
  path_.emplace_back(children.front(), 0);
  return true;
}

bool SyntaxCursor::goto_next_sibling() {
  if (!cmake_) return ts_tree_cursor_goto_next_sibling(&ts_);
  // The root, alone on the path, has no siblings.
  if (path_.size() < 2) return false;
  // The parent is the entry below the top. For a path [(0,0), (5,1)] where node 0 has children [3,
  // 5, 8], the next sibling is node 8 at position 2.
  const auto& siblings = cmake_->nodes[path_[path_.size() - 2].first].children;
  std::uint32_t next = path_.back().second + 1;
  if (next >= siblings.size()) return false;
  path_.back() = {siblings[next], next};
  return true;
}

bool SyntaxCursor::goto_parent() {
  if (!cmake_) return ts_tree_cursor_goto_parent(&ts_);
  // The root cannot be popped.
  if (path_.size() < 2) return false;
  path_.pop_back();
  return true;
}

}  // namespace quorvane
