// The pre-order walk reads tree-sitter's internal subtrees, so it is held here
// to the runtime's public cursor: same nodes, order, depths, positions and
// kinds (aliases, extras, hidden nodes and error recovery included).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "index/syntax_node.h"
#include "languages/grammars.h"

namespace quorvane {
namespace {

// One node as a walk sees it. The defaulted equality compares every field, so the two walks must
// agree on each.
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

// Lets gtest print the differing elements when two visit vectors do not match.
std::ostream& operator<<(std::ostream& out, const Visit& v) {
  return out << "symbol " << v.symbol << (v.named ? " named" : "") << " bytes " << v.start_byte
             << ".." << v.end_byte << " at " << v.start_row << ":" << v.start_column << ".."
             << v.end_row << ":" << v.end_column << " depth " << v.depth;
}

// leaf counts every child, anonymous ones included, so a node with only punctuation children is
// not a leaf.
Visit visit_of(TSNode node, std::size_t depth) {
  TSPoint start = ts_node_start_point(node);
  TSPoint end = ts_node_end_point(node);
  return {ts_node_symbol(node), ts_node_is_named(node), ts_node_start_byte(node),
          ts_node_end_byte(node), start.row, start.column, end.row, end.column, depth,
          ts_node_child_count(node) == 0};
}

// Iterative pre-order through the public cursor. Each node is recorded, then the walk goes to its
// first child; failing that, it climbs until a next sibling exists. Climbing past the root ends
// the walk, and the cursor is freed there. depth follows each descend and climb, with the root at
// depth 0.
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

// The same record is built from SyntaxPreorder's steps, with leaf taken from children(). An empty
// filter is compared against the full cursor walk in VisitsWhatTheCursorVisits.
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

// Lets unique_ptr free the tree with ts_tree_delete.
struct TreeDeleter {
  void operator()(TSTree* tree) const { ts_tree_delete(tree); }
};

// The parser is deleted as soon as parsing ends; the tree remains usable on its own. A null result
// is caught by the tests' ASSERT_TRUE.
std::unique_ptr<TSTree, TreeDeleter> parse(GrammarLanguage language, const std::string& text) {
  TSParser* parser = ts_parser_new();
  ts_parser_set_language(parser, tree_sitter_language(language));
  TSTree* tree = ts_parser_parse_string(parser, nullptr, text.data(),
                                        static_cast<std::uint32_t>(text.size()));
  ts_parser_delete(parser);
  return std::unique_ptr<TSTree, TreeDeleter>(tree);
}

struct Source {
  GrammarLanguage language;
  std::string text;
};

// Built once and shared by both tree-sitter tests. Most languages appear with both valid and
// malformed text, so error recovery is walked too, and an empty Rust file covers a tree with only
// a root.
const std::vector<Source>& sources() {
  static const std::vector<Source> all = {
      {GrammarLanguage::Rust, ""},
      {GrammarLanguage::Rust,
       "// lead\nmod a {\n    /// doc\n    pub struct S { x: i32, y: Vec<u8> }\n"
       "    impl S { fn get(&self) -> i32 { self.x /* c */ + 1 } }\n}\n"
       "macro_rules! m { ($x:expr) => { $x }; }\nfn main() { let v = [1, 2, 3]; m!(v); }\n"},
      {GrammarLanguage::Rust, "fn broken( { let = ; }\nstruct\n"},
      {GrammarLanguage::Python,
       "import os\n\n@dec\nclass A(B):\n    \"\"\"doc\"\"\"\n    def f(self, *a, **k):\n"
       "        return [x for x in a if x]  # note\n\nx = {'k': lambda y: y}\n"},
      {GrammarLanguage::Python, "def f(:\n  pass\n\tclass\n"},
      {GrammarLanguage::Cpp,
       "#include <x>\nnamespace n {\ntemplate <class T> struct W { T& get(); int a[3]; };\n"
       "int& W<int>::get() { return a[0]; }  // c\n}\nint main() { auto l = [](int x) { return x; }; }\n"},
      {GrammarLanguage::Cpp, "int f( { return ; \nclass {\n"},
      {GrammarLanguage::JavaScript,
       "// c\nexport const f = async (a, {b, c}) => { return `t${a}` + b?.c; };\n"
       "class K extends L { #p = 1; static m() { return <div a=\"1\">x</div>; } }\n"},
      {GrammarLanguage::JavaScript, "function (a, { return\n"},
      {GrammarLanguage::TypeScript,
       "interface I { a: string; b?(x: number): void }\n"
       "export abstract class C<T> implements I { a = ''; b() {} }\n"
       "type U = { [k in keyof I]: I[k] };\nenum E { A = 1, B }\n"},
      {GrammarLanguage::Tsx, "const x = <T,>(a: T) => <div>{a}</div>;\nfunction f(): JSX.Element { return <></>; }\n"},
      {GrammarLanguage::Bash,
       "#!/bin/sh\nf() {\n  local x=\"$1\" # c\n  case $x in a) echo \"${x%%.*}\";; esac\n}\n"
       "cat <<EOF\nbody $x\nEOF\nfor i in 1 2; do f \"$i\"; done\n"},
      {GrammarLanguage::PowerShell,
       "function Get-X {\n  param([string]$a)\n  # c\n  if ($a -eq 1) { Write-Host \"a $a\" }\n}\n"
       "class K { [int]$p; K() { $this.p = 1 } }\n"},
      {GrammarLanguage::Yaml,
       "# c\na: 1\nb:\n  - x\n  - {y: 2, z: [3, 4]}\nc: |\n  text\n---\nd: &r e\nf: *r\n"},
      {GrammarLanguage::Yaml, "a: [1, 2\nb: : :\n"},
  };
  return all;
}

TEST(SyntaxPreorder, VisitsWhatTheCursorVisits) {
  for (const Source& source : sources()) {
    SCOPED_TRACE(source.text);
    auto tree = parse(source.language, source.text);
    ASSERT_TRUE(tree);
    // With no filter, the preorder must produce exactly the cursor's sequence.
    EXPECT_EQ(preorder_visits(*tree, {}), cursor_visits(*tree));
  }
}

TEST(SyntaxPreorder, LeafFilterPassesOverOnlyUnlistedLeaves) {
  for (const Source& source : sources()) {
    SCOPED_TRACE(source.text);
    auto tree = parse(source.language, source.text);
    ASSERT_TRUE(tree);
    // Keep the leaves of every other symbol id, so that both outcomes occur.
    std::vector<std::uint32_t> filter(ts_language_symbol_count(tree_sitter_language(source.language)));
    for (std::size_t symbol = 0; symbol < filter.size(); symbol += 2) filter[symbol] = 1;

    std::vector<Visit> expected;
    for (const Visit& visit : cursor_visits(*tree)) {
      // The root is the first visit, pushed while expected is still empty. It is kept even if it
      // is an unlisted leaf, as in the empty Rust source. Inner nodes are always kept.
      bool is_root = expected.empty();
      if (is_root || !visit.leaf || filter[visit.symbol]) expected.push_back(visit);
    }
    EXPECT_EQ(preorder_visits(*tree, filter), expected);
  }
}

// CMake text goes through parse_cmake's own tree, not tree-sitter, and the same walk must cover
// it.
TEST(SyntaxPreorder, CMakeTreeInPreOrderWithDepths) {
  CMakeTree tree = parse_cmake("function(f a)\n  message(x)\nendfunction()\nset(v 1)\n");
  std::vector<std::pair<std::string, std::size_t>> visits;
  SyntaxPreorder preorder(tree);
  while (auto step = preorder.next()) visits.emplace_back(step->node.kind(), step->depth);
  ASSERT_FALSE(visits.empty());
  EXPECT_EQ(visits.front(), (std::pair<std::string, std::size_t>{"source_file", 0}));
  // Each node's depth is at most one more than its predecessor's.
  for (std::size_t i = 1; i < visits.size(); ++i) {
    // Only the first node, the root, may sit at depth 0.
    EXPECT_GE(visits[i].second, 1u);
    EXPECT_LE(visits[i].second, visits[i - 1].second + 1);
  }
  // Equal counts show that the walk reaches as many nodes as the tree holds.
  EXPECT_EQ(visits.size(), tree.nodes.size());
}

}  // namespace
}  // namespace quorvane
