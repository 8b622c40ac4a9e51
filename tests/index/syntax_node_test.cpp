// The pre-order walk reads tree-sitter's internal subtrees, so it is held here
// to the runtime's public cursor: same nodes, order, depths, positions and
// kinds (aliases, extras, hidden nodes and error recovery included).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/syntax_node.h"
#include "support/language_samples.h"
#include "languages/grammars.h"
#include "languages/language_table.h"

namespace quorvane {
namespace {

struct Visit {
  TSSymbol symbol = 0;
  bool named = false;
  std::uint32_t start_byte = 0;
  std::uint32_t end_byte = 0;
  std::uint32_t start_row = 0;
  std::uint32_t start_column = 0;
  std::uint32_t end_row = 0;
  std::uint32_t end_column = 0;
  std::size_t depth = 0;
  bool leaf = false;

  bool operator==(const Visit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Visit& v) {
  return out << "symbol " << v.symbol << (v.named ? " named" : "") << " bytes " << v.start_byte
             << ".." << v.end_byte << " at " << v.start_row << ":" << v.start_column << ".."
             << v.end_row << ":" << v.end_column << " depth " << v.depth;
}

Visit visit_of(TSNode node, std::size_t depth) {
  TSPoint start = ts_node_start_point(node);
  TSPoint end = ts_node_end_point(node);
  return {ts_node_symbol(node), ts_node_is_named(node), ts_node_start_byte(node),
          ts_node_end_byte(node), start.row, start.column, end.row, end.column, depth,
          ts_node_child_count(node) == 0};
}

std::vector<Visit> cursor_visits(const TSTree& tree) {
  std::vector<Visit> out;
  TSTreeCursor cursor = ts_tree_cursor_new(ts_tree_root_node(&tree));
  std::size_t depth = 0;
  for (;;) {
    out.push_back(visit_of(ts_tree_cursor_current_node(&cursor), depth));
    if (ts_tree_cursor_goto_first_child(&cursor)) {
      ++depth;
      continue;
    }
    while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
      if (!ts_tree_cursor_goto_parent(&cursor)) {
        ts_tree_cursor_delete(&cursor);
        return out;
      }
      --depth;
    }
  }
}

std::vector<Visit> preorder_visits(const TSTree& tree, std::span<const std::uint32_t> filter) {
  std::vector<Visit> out;
  SyntaxPreorder preorder(tree, filter);
  while (auto step = preorder.next()) {
    // SyntaxNode hides the TSNode; rebuild the record from what it shows.
    const SyntaxNode& node = step->node;
    SyntaxPoint start = node.start_point();
    SyntaxPoint end = node.end_point();
    out.push_back({*node.symbol(), node.named(), node.start_byte(), node.end_byte(), start.row,
                   start.column, end.row, end.column, step->depth, node.children().empty()});
  }
  return out;
}

struct TreeDeleter {
  void operator()(TSTree* tree) const { ts_tree_delete(tree); }
};

std::unique_ptr<TSTree, TreeDeleter> parse(GrammarLanguage language, const std::string& text) {
  TSParser* parser = ts_parser_new();
  ts_parser_set_language(parser, tree_sitter_language(language));
  TSTree* tree = ts_parser_parse_string(parser, nullptr, text.data(),
                                        static_cast<std::uint32_t>(text.size()));
  ts_parser_delete(parser);
  return std::unique_ptr<TSTree, TreeDeleter>(tree);
}

// Texts with syntax errors; every grammar reads each sample (language_samples.h)
// too, those of the other languages included, so that error recovery of all
// kinds shows up in every grammar's trees.
constexpr std::string_view kBrokenTexts[] = {
    "",
    "fn broken( { let = ; }\nstruct\n",
    "def f(:\n  pass\n\tclass\n",
    "int f( { return ; \nclass {\n",
    "function (a, { return\n",
    "a: [1, 2\nb: : :\n",
};

std::vector<std::string> texts() {
  std::vector<std::string> all;
  for (const auto& sample : testing::kLanguageSamples) all.emplace_back(sample.text);
  for (std::string_view text : kBrokenTexts) all.emplace_back(text);
  return all;
}

// Every tree-sitter grammar of the language table.
std::vector<const Language*> grammar_rows() {
  std::vector<const Language*> rows;
  for (const Language& row : language_table()) {
    if (row.grammar && tree_sitter_language(*row.grammar)) rows.push_back(&row);
  }
  return rows;
}

TEST(SyntaxNodePreorder, VisitsWhatTheCursorVisits) {
  for (const Language* row : grammar_rows()) {
    for (const std::string& text : texts()) {
      SCOPED_TRACE(std::string(row->name) + ": " + text);
      auto tree = parse(*row->grammar, text);
      ASSERT_TRUE(tree);
      EXPECT_EQ(preorder_visits(*tree, {}), cursor_visits(*tree));
    }
  }
}

TEST(SyntaxNodePreorder, LeafFilterPassesOverOnlyUnlistedLeaves) {
  for (const Language* row : grammar_rows()) {
    for (const std::string& text : texts()) {
      SCOPED_TRACE(std::string(row->name) + ": " + text);
      auto tree = parse(*row->grammar, text);
      ASSERT_TRUE(tree);
      // Keep the leaves of every other symbol id, so that both outcomes occur.
      std::vector<std::uint32_t> filter(
          ts_language_symbol_count(tree_sitter_language(*row->grammar)));
      for (std::size_t symbol = 0; symbol < filter.size(); symbol += 2) filter[symbol] = 1;

      // An error leaf's symbol lies beyond the grammar's: no filter lists it.
      const auto listed = [&](TSSymbol symbol) { return symbol < filter.size() && filter[symbol]; };
      std::vector<Visit> expected;
      for (const Visit& visit : cursor_visits(*tree)) {
        bool is_root = expected.empty();
        if (is_root || !visit.leaf || listed(visit.symbol)) expected.push_back(visit);
      }
      EXPECT_EQ(preorder_visits(*tree, filter), expected);
    }
  }
}

TEST(SyntaxNodePreorder, CMakeTreeInPreOrderWithDepths) {
  CMakeTree tree = parse_cmake("function(f a)\n  message(x)\nendfunction()\nset(v 1)\n");
  std::vector<std::pair<std::string, std::size_t>> visits;
  SyntaxPreorder preorder(tree);
  while (auto step = preorder.next()) visits.emplace_back(step->node.kind(), step->depth);
  ASSERT_FALSE(visits.empty());
  EXPECT_EQ(visits.front(), (std::pair<std::string, std::size_t>{"source_file", 0}));
  // Each node's depth is at most one more than its predecessor's.
  for (std::size_t i = 1; i < visits.size(); ++i) {
    EXPECT_GE(visits[i].second, 1u);
    EXPECT_LE(visits[i].second, visits[i - 1].second + 1);
  }
  EXPECT_EQ(visits.size(), tree.nodes.size());
}

}  // namespace
}  // namespace quorvane
