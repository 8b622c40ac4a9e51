// The item walk over a syntax tree and the building blocks that the item
// rules of each language (rule_schema.h) are made of.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index/items.h"
#include "index/rule_schema.h"
#include "index/syntax_node.h"

namespace quorvane {

struct LineSpan {
  unsigned start = 0;
  unsigned end = 0;
};

// The file's text, with whether all of it is valid UTF-8. Knowing that once
// lets a node's text be checked at its two ends only: checking every node's
// bytes again costs time in proportion to size times depth on nested code.
class SourceText {
 public:
  explicit SourceText(std::string_view bytes);
  std::string_view bytes() const { return bytes_; }
  // Whether bytes()[start, end) is valid UTF-8.
  bool valid_utf8(std::size_t start, std::size_t end) const;

 private:
  std::string_view bytes_;
  bool all_valid_;
};

// The file's text over the node; empty when those bytes are not valid UTF-8.
std::string_view node_text(const SyntaxNode& node, const SourceText& text);
// The node's first line, trimmed, cut to 40 characters followed by "…".
std::string node_label(const SyntaxNode& node, const SourceText& text);
// The node's first and last lines, 1-based.
LineSpan node_line_span(const SyntaxNode& node);
// The first named child of exactly this kind; anonymous tokens are skipped.
std::optional<SyntaxNode> first_child_of_kind(const SyntaxNode& node, std::string_view kind);
// Adds an item under its name as given, neither qualified nor opening a scope.
void push_item(FileSymbols& file_items, std::string name, LineSpan lines, ItemCategory category);

// Which rows of a table name a node's kind, looked up by the grammar's symbol
// id: comparing kind strings against every row at every node costs more than
// the rest of the walk.
class KindIndex {
 public:
  // Bit i stands for rules.rules[i].
  using RuleMask = std::uint32_t;

  struct Kind {
    RuleMask rules = 0;
    bool compound_statement = false;
  };

  // `grammar` is null for CMake trees, whose kinds are then compared as text.
  KindIndex(const LanguageRules& rules, const TSLanguage* grammar);
  Kind lookup(const SyntaxNode& node) const;
  // The grammar's id of a field name; none for CMake trees or a name the
  // grammar lacks. The runtime's own lookup compares the name with every
  // field name of the grammar at each call.
  std::optional<TSFieldId> field_id(std::string_view field) const;
  // Per symbol id, non-zero when some rule names it or it is a compound
  // statement: the only leaves a walk has to visit.
  std::span<const RuleMask> leaf_filter() const { return by_symbol_; }

 private:
  static constexpr RuleMask kCompoundStatement = RuleMask{1} << 31;
  RuleMask entry_for_kind(std::string_view kind) const;

  const LanguageRules& rules_;
  std::vector<RuleMask> by_symbol_;
  std::vector<std::pair<std::string_view, TSFieldId>> fields_;  // sorted by name
};

// The state of one walk: the file's text, the ancestors of the current node
// (kept here rather than asked of the tree, which costs time per level), the
// scope stack and the record being built.
class ItemWalk {
 public:
  // `kinds` must index `rules`.
  ItemWalk(std::string_view text, const LanguageRules& rules, const KindIndex& kinds,
           FileSymbols& file_items)
      : text_(text), rules_(rules), kinds_(kinds), file_items_(file_items) {
    file_items_.separator = rules.separator;
  }

  // Visits every node of the tree, in pre-order.
  void collect_items(SyntaxPreorder& preorder);

  const SourceText& text() const { return text_; }
  // The child of `node` under a field name, found through the field index.
  std::optional<SyntaxNode> child_by_field(const SyntaxNode& node, std::string_view field) const;
  // The text of that child; none when there is no such child.
  std::optional<std::string_view> field_text(const SyntaxNode& node, std::string_view field) const;
  const SyntaxNode& node() const { return frames_.back().node; }
  // The ancestor `up` levels above the current node (1 is the parent).
  const SyntaxNode* ancestor(std::size_t up) const;
  // Whether an ancestor of the current node is a compound statement. Counted
  // as the walk goes rather than looked up, since nested blocks of
  // declarations would otherwise cost time in proportion to depth squared.
  bool in_compound_statement() const;

 private:
  struct Frame {
    SyntaxNode node;
    bool pushed_scope = false;
    bool compound_statement = false;
  };

  // How far up the node lies whose span gives the rule's lines.
  std::size_t lines_level(const ItemRule& rule) const;
  void enter(SyntaxNode node);
  void leave();
  void apply_rules(KindIndex::RuleMask candidates);
  void apply(const ItemRule& rule, std::string name);
  // Adds an item under the qualified form of `name` and opens `name` as a
  // scope for the current node's subtree.
  void push_scoped_item(std::string name, LineSpan lines, ItemCategory category);
  void add_scope_item(Item item, std::string scope);
  // Adds every line of the node to the trivia lines.
  void mark_trivia(const SyntaxNode& node);
  std::uint32_t innermost_scope() const;

  SourceText text_;
  const LanguageRules& rules_;
  const KindIndex& kinds_;
  FileSymbols& file_items_;
  std::vector<Frame> frames_;
  std::size_t open_compound_statements_ = 0;  // frames of that kind, the current one included
  std::vector<std::uint32_t> scopes_;  // FileSymbols::scopes entries, innermost last
  unsigned trivia_latest_start_ = 0;         // of the trivia marked so far
  std::uint64_t trivia_furthest_end_ = 0;
};

}  // namespace quorvane
