/*
 * Tests parse_cmake by dumping the parsed tree as an S-expression and comparing it with an
 * expected string, then checking invariants that any input must keep. The tree is a flat vector: a
 * node's children are indices into tree.nodes, and node 0 is the root, so dump_node and
 * expect_well_formed both start from index 0. A table of cases covers commands, comments, bracket
 * and quoted arguments, nested blocks, byte order marks and error recovery. Separate tests cover
 * anonymous tokens, row and column points, every prefix of one long text, and nesting 100000
 * levels deep.
 */
#include "index/cmake_syntax.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// With default options the dump is the compact form that every table case uses.
struct DumpOptions {
  bool anonymous = false;  // also show anonymous tokens such as "("
  bool points = false;     // show [row,col]-[row,col] of named nodes
};

std::string point_text(const CMakeNode& n) {
  return fmt::format("[{},{}]-[{},{}]", n.start.row, n.start.column, n.end.row, n.end.column);
}

// An S-expression of the tree: named inner nodes as (kind ...), named leaves
// as kind'text', missing nodes as MISSING<kind>, anonymous tokens as "text".
void dump_node(const CMakeTree& tree, std::string_view text, std::uint32_t index,
               const DumpOptions& options, std::string& out) {
  const CMakeNode& n = tree.nodes[index];
  // A missing node is an error node with zero width that is not an ERROR node, and its kind is
  // what the parser expected, as in MISSING<)>. This check comes before the named check, so
  // missing anonymous tokens still show when anonymous is off.
  if (n.is_error && n.start_byte == n.end_byte && n.kind != "ERROR") {
    out += " MISSING<" + std::string(n.kind) + ">";
    return;
  }
  // Anonymous tokens print their kind rather than their text; for punctuation the two are the
  // same, as in "(".
  if (!n.named) {
    if (options.anonymous) out += " \"" + std::string(n.kind) + "\"";
    return;
  }
  std::string where = options.points ? point_text(n) : "";
  // A node prints as a list only if some child would print something. With default options, a node
  // whose children are all anonymous prints as a leaf with its source text, as in
  // endfunction_command'EndFunction()'. Error children count here because they print as MISSING or
  // ERROR.
  bool shows_children = false;
  for (std::uint32_t child : n.children) {
    const CMakeNode& c = tree.nodes[child];
    shows_children = shows_children || c.named || c.is_error || options.anonymous;
  }
  // The root always prints as a list, so an empty file dumps as (source_file) rather than
  // source_file''.
  if (!shows_children && index != 0) {
    out += " " + std::string(n.kind) + where + "'" +
           std::string(text.substr(n.start_byte, n.end_byte - n.start_byte)) + "'";
    return;
  }
  out += " (" + std::string(n.kind) + where;
  for (std::uint32_t child : n.children) dump_node(tree, text, child, options, out);
  out += ")";
}

// Each piece that dump_node appends begins with a space. The root always adds at least "
// (source_file", so substr(1) always has a leading space to drop.
std::string dump(const CMakeTree& tree, std::string_view text, DumpOptions options = {}) {
  std::string out;
  dump_node(tree, text, 0, options, out);
  return out.substr(1);
}

// Rows advance only on '\n', and columns count bytes. So a '\r' before '\n' and the three bytes of
// a byte order mark each add to the column. The byte argument must not exceed text.size().
CMakePoint point_at(std::string_view text, std::uint32_t byte) {
  CMakePoint p;
  for (std::uint32_t i = 0; i < byte; ++i) {
    if (text[i] == '\n') {
      ++p.row;
      p.column = 0;
    } else {
      ++p.column;
    }
  }
  return p;
}

// What every tree must satisfy, whatever the input: each node is reached
// once, children lie in order inside their parent, points agree with bytes,
// and has_error is exactly "this node or one below it is an error".
void expect_well_formed(const CMakeTree& tree, std::string_view text) {
  // ASSERT rather than EXPECT, so the test stops before reading the root of an empty node vector.
  ASSERT_FALSE(tree.nodes.empty());
  EXPECT_EQ(tree.root().kind, "source_file");
  EXPECT_EQ(tree.root().start_byte, 0u);
  EXPECT_EQ(tree.root().end_byte, text.size());
  // seen counts how many times each node is listed as a child. The root has no parent, so it
  // starts at 1. At the end every entry must be exactly 1: no node is shared by two parents and
  // none is left unreached.
  std::vector<int> seen(tree.nodes.size(), 0);
  seen[0] = 1;
  for (std::uint32_t i = 0; i < tree.nodes.size(); ++i) {
    const CMakeNode& n = tree.nodes[i];
    ASSERT_LE(n.start_byte, n.end_byte) << "node " << i << " " << n.kind;
    ASSERT_LE(n.end_byte, text.size());
    auto start = point_at(text, n.start_byte), end = point_at(text, n.end_byte);
    EXPECT_EQ(n.start.row, start.row) << i << " " << n.kind;
    EXPECT_EQ(n.start.column, start.column) << i << " " << n.kind;
    EXPECT_EQ(n.end.row, end.row) << i << " " << n.kind;
    EXPECT_EQ(n.end.column, end.column) << i << " " << n.kind;
    bool error_below = n.is_error;
    // Starting from the parent's start means the first child cannot begin before its parent. Later
    // children may leave gaps, for whitespace, but may not overlap.
    std::uint32_t previous_end = n.start_byte;
    for (std::uint32_t child : n.children) {
      ASSERT_LT(child, tree.nodes.size());
      ++seen[child];
      const CMakeNode& c = tree.nodes[child];
      EXPECT_LE(previous_end, c.start_byte) << n.kind << " > " << c.kind;
      EXPECT_LE(c.end_byte, n.end_byte) << n.kind << " > " << c.kind;
      previous_end = c.end_byte;
      // The child's has_error is used, not its is_error, so checking each node against its direct
      // children proves the rule for the whole subtree.
      error_below = error_below || c.has_error;
    }
    // The root is left out because it spans the whole text, including a leading byte order mark
    // and a trailing newline. Every other node with children must begin exactly at its first child
    // and end exactly at its last.
    if (i != 0 && !n.children.empty()) {
      EXPECT_EQ(n.start_byte, tree.nodes[n.children.front()].start_byte) << n.kind;
      EXPECT_EQ(n.end_byte, tree.nodes[n.children.back()].end_byte) << n.kind;
    }
    EXPECT_EQ(n.has_error, error_below) << "node " << i << " " << n.kind;
  }
  for (std::uint32_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "node " << i;
}

// tree is the dump with default options, and has_error is the root's flag.
struct TreeCase {
  const char* name;
  std::string text;
  std::string tree;
  bool has_error;
};

class CMakeSyntaxTree : public testing::TestWithParam<TreeCase> {};

TEST_P(CMakeSyntaxTree, ReadsShape) {
  const TreeCase& c = GetParam();
  CMakeTree tree = parse_cmake(c.text);
  EXPECT_EQ(dump(tree, c.text), c.tree);
  EXPECT_EQ(tree.root().has_error, c.has_error);
  expect_well_formed(tree, c.text);
}

// Error cases follow two conventions: an unterminated construct gets a zero-width MISSING closer
// and keeps the rest of the file, while stray text that fits nowhere becomes an ERROR node.
const TreeCase kTreeCases[] = {
    {"Empty", "", "(source_file)", false},
    {"CommandWithTrailingComment", "project(demo CXX) # tail\n",
     "(source_file (normal_command identifier'project' (argument_list (argument "
     "unquoted_argument'demo') (argument unquoted_argument'CXX'))) line_comment'# tail')",
     false},
    {"CommandWithoutArguments", "enable_testing ( )\n",
     "(source_file (normal_command identifier'enable_testing'))", false},
    {"FunctionAnyCase",
     "FUNCTION(do_build target)\n  message(hi)\nEndFunction()\n",
     "(source_file (function_def (function_command (argument_list (argument "
     "unquoted_argument'do_build') (argument unquoted_argument'target'))) (body "
     "(normal_command identifier'message' (argument_list (argument unquoted_argument'hi')))) "
     "endfunction_command'EndFunction()'))",
     false},
    {"EmptyMacroHasNoBody", "macro(m)\nendmacro()\n",
     "(source_file (macro_def (macro_command (argument_list (argument unquoted_argument'm'))) "
     "endmacro_command'endmacro()'))",
     false},
    {"NestedBlocks",
     "if(A)\n foreach(x a)\n  while(B)\n   block()\n    f()\n   endblock()\n  endwhile()\n "
     "endforeach()\nelseif(C)\n g()\nelse()\nendif()\n",
     "(source_file (if_condition (if_command (argument_list (argument unquoted_argument'A'))) "
     "(body (foreach_loop (foreach_command (argument_list (argument unquoted_argument'x') "
     "(argument unquoted_argument'a'))) (body (while_loop (while_command (argument_list "
     "(argument unquoted_argument'B'))) (body (block_def block_command'block()' (body "
     "(normal_command identifier'f')) endblock_command'endblock()')) endwhile_command'endwhile()')) "
     "endforeach_command'endforeach()')) (elseif_command (argument_list (argument "
     "unquoted_argument'C'))) (body (normal_command identifier'g')) else_command'else()' endif_command'endif()'))",
     false},
    {"QuotedArgumentKeepsParenthesesAndEscapedQuote", "set(x \"a ) \\\" # b\" y)",
     "(source_file (normal_command identifier'set' (argument_list (argument "
     "unquoted_argument'x') (argument quoted_argument'\"a ) \\\" # b\"') (argument "
     "unquoted_argument'y'))))",
     false},
    {"BracketArgumentWithLevels", "set(x [==[a ]] ]=] b]==] [[c]])",
     "(source_file (normal_command identifier'set' (argument_list (argument "
     "unquoted_argument'x') (argument bracket_argument'[==[a ]] ]=] b]==]') (argument "
     "bracket_argument'[[c]]'))))",
     false},
    {"BracketCommentsWithLevels", "#[=[ one\n ]] two ]=]\n#[[x]]\n#[ not a bracket\nf()\n",
     "(source_file bracket_comment'#[=[ one\n ]] two ]=]' bracket_comment'#[[x]]' "
     "line_comment'#[ not a bracket' (normal_command identifier'f'))",
     false},
    {"CommentsAroundArgumentsHangOnCommand", "f( # lead\n a # mid\n b #[[tail]]\n)",
     "(source_file (normal_command identifier'f' line_comment'# lead' (argument_list "
     "(argument unquoted_argument'a') line_comment'# mid' (argument unquoted_argument'b')) "
     "bracket_comment'#[[tail]]'))",
     false},
    {"UnquotedEscapesAndLegacyQuotes", "f(a\\ b -DX=\"c d\" ${v}/x)",
     "(source_file (normal_command identifier'f' (argument_list (argument "
     "unquoted_argument'a\\ b') (argument unquoted_argument'-DX=\"c d\"') (argument "
     "unquoted_argument'${v}/x'))))",
     false},
    {"CrLfLines", "f(a)\r\n# c\r\ng()\r\n",
     "(source_file (normal_command identifier'f' (argument_list (argument "
     "unquoted_argument'a'))) line_comment'# c' (normal_command identifier'g'))",
     false},
    // A leading byte order mark is passed over as tree-sitter does; it still
    // counts in the first line's columns.
    {"ByteOrderMark", "\xEF\xBB\xBF" "f(a)\n# c\n",
     "(source_file (normal_command identifier'f' (argument_list (argument "
     "unquoted_argument'a'))) line_comment'# c')",
     false},
    {"ByteOrderMarkWithCrLf", "\xEF\xBB\xBF# c\r\nf()\r\n",
     "(source_file line_comment'# c' (normal_command identifier'f'))", false},
    {"ByteOrderMarkPastTheStartIsStrayText", "f()\n\xEF\xBB\xBFg()\n",
     "(source_file (normal_command identifier'f') ERROR'\xEF\xBB\xBF' (normal_command "
     "identifier'g'))",
     true},
    {"UnbalancedParenthesisTakesRestOfFile", "f(a\ng(b)\n",
     "(source_file (normal_command identifier'f' (argument_list (argument "
     "unquoted_argument'a') (argument unquoted_argument'g') (argument unquoted_argument'b')) "
     "MISSING<)>))",
     true},
    {"StrayClosingParenthesis", ")\nf()\n", "(source_file ERROR')' (normal_command identifier'f'))", true},
    {"NameWithoutCall", "foo bar(x)\n",
     "(source_file (ERROR identifier'foo') (normal_command identifier'bar' (argument_list "
     "(argument unquoted_argument'x'))))",
     true},
    {"UnterminatedQuotedArgument", "f(\"abc\n",
     "(source_file (normal_command identifier'f' (argument_list (ERROR (argument "
     "quoted_argument'\"abc\n'))) MISSING<)>))",
     true},
    {"UnterminatedBracketArgument", "f([=[abc]])",
     "(source_file (normal_command identifier'f' (argument_list (ERROR (argument "
     "bracket_argument'[=[abc]])'))) MISSING<)>))",
     true},
    {"UnterminatedBracketComment", "f()\n#[[ open\n",
     "(source_file (normal_command identifier'f') (ERROR bracket_comment'#[[ open\n'))", true},
    {"FunctionWithoutEnd", "function(f)\n g()\n",
     "(source_file (function_def (function_command (argument_list (argument "
     "unquoted_argument'f'))) (body (normal_command identifier'g')) MISSING<endfunction_command>))",
     true},
    {"EndWithoutBlock", "endfunction()\nf()\n",
     "(source_file ERROR'endfunction()' (normal_command identifier'f'))", true},
    {"OuterEndClosesInnerBlockAsMissing", "function(f)\nif(x)\nendfunction()\n",
     "(source_file (function_def (function_command (argument_list (argument "
     "unquoted_argument'f'))) (body (if_condition (if_command (argument_list (argument "
     "unquoted_argument'x'))) MISSING<endif_command>)) endfunction_command'endfunction()'))",
     true},
    {"ElseOutsideIf", "foreach(x)\nelse()\nendforeach()\n",
     "(source_file (foreach_loop (foreach_command (argument_list (argument "
     "unquoted_argument'x'))) (body ERROR'else()') endforeach_command'endforeach()'))",
     true},
};

// Each case's name becomes the test's suffix, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(, CMakeSyntaxTree, testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With anonymous tokens shown, endif_command prints as a list. The parentheses around a sit inside
// argument_list as tokens, and they create no nested argument node.
TEST(CMakeSyntax, NestedParenthesesAndKeywordsAreAnonymousTokens) {
  std::string text = "if((a) AND b)\nendif()";
  EXPECT_EQ(dump(parse_cmake(text), text, {.anonymous = true}),
            "(source_file (if_condition (if_command \"if\" \"(\" (argument_list \"(\" (argument "
            "unquoted_argument'a') \")\" (argument unquoted_argument'AND') (argument "
            "unquoted_argument'b')) \")\") (endif_command \"endif\" \"(\" \")\")))");
}

// "# c\r\n" is five bytes, so function_def starts at byte 5 on row 1. The line comment ends at
// column 3, before the '\r'. function_def ends after the 13 bytes of endfunction(), one byte
// before the final newline.
TEST(CMakeSyntax, PointsAndByteRangesOfMultiLineText) {
  std::string text = "# c\r\nfunction(f\n  x)\n  set(y \"1\n2\")\nendfunction()\n";
  CMakeTree tree = parse_cmake(text);
  EXPECT_EQ(dump(tree, text, {.points = true}),
            "(source_file[0,0]-[6,0] line_comment[0,0]-[0,3]'# c' (function_def[1,0]-[5,13] "
            "(function_command[1,0]-[2,4] (argument_list[1,9]-[2,3] (argument[1,9]-[1,10] "
            "unquoted_argument[1,9]-[1,10]'f') (argument[2,2]-[2,3] "
            "unquoted_argument[2,2]-[2,3]'x'))) (body[3,2]-[4,3] (normal_command[3,2]-[4,3] "
            "identifier[3,2]-[3,5]'set' (argument_list[3,6]-[4,2] (argument[3,6]-[3,7] "
            "unquoted_argument[3,6]-[3,7]'y') (argument[3,8]-[4,2] "
            "quoted_argument[3,8]-[4,2]'\"1\n2\"')))) "
            "endfunction_command[5,0]-[5,13]'endfunction()'))");
  // Index 1, because child 0 of the root is the line comment.
  const CMakeNode& def = tree.nodes[tree.root().children[1]];
  EXPECT_EQ(def.start_byte, 5u);
  EXPECT_EQ(def.end_byte, text.size() - 1);
  expect_well_formed(tree, text);
}

// Every prefix of a text that uses each construct must read without a crash
// into a consistent tree; cutting the text anywhere exercises each way a
// construct can be left unterminated.
TEST(CMakeSyntax, EveryPrefixReadsIntoWellFormedTree) {
  // Every construct appears at least once: a bracket comment, CRLF, quoted arguments with escapes,
  // bracket arguments, each kind of block, and stray text at the end.
  std::string text =
      "#[==[ banner ]] ]==]\r\nfunction(f a) # c\n if((a) AND \"b\\\")\")\n  set(x [=[ ] ]=] "
      "-DY=\"1 2\" ${z})\n elseif(1)\n else()\n endif()\nendfunction()\nmacro(m)\n "
      "foreach(i)\n  while(1)\n   block()\n   endblock()\n  endwhile()\n "
      "endforeach()\nendmacro()\nstray ) \"q\" [[b]]\n";
  // n runs up to and including text.size(), so both the empty text and the full text are checked.
  for (std::size_t n = 0; n <= text.size(); ++n) {
    SCOPED_TRACE(n);
    std::string prefix = text.substr(0, n);
    CMakeTree tree = parse_cmake(prefix);
    expect_well_formed(tree, prefix);
    // Stops at the first failing prefix, so one fault does not repeat across hundreds of later
    // prefixes.
    if (HasFailure()) return;
  }
}

TEST(CMakeSyntax, DeepNestingNeedsNoCallStack) {
  constexpr int kDepth = 100000;
  std::string ifs;
  for (int i = 0; i < kDepth; ++i) ifs += "if(x)\n";
  std::string closed = ifs;
  for (int i = 0; i < kDepth; ++i) closed += "endif()\n";

  CMakeTree tree = parse_cmake(closed);
  EXPECT_FALSE(tree.root().has_error);
  std::uint32_t depth = 0;
  // Each closed if_condition has three children: if_command, body, and endif_command. The next
  // level is the first child of the body. The innermost if has no body, so it has two children: it
  // is counted and then the walk stops.
  for (std::uint32_t at = tree.root().children[0]; tree.nodes[at].kind == "if_condition";) {
    ++depth;
    const CMakeNode& n = tree.nodes[at];
    if (n.children.size() != 3) break;
    at = tree.nodes[n.children[1]].children[0];
  }
  EXPECT_EQ(depth, static_cast<std::uint32_t>(kDepth));

  CMakeTree unclosed = parse_cmake(ifs);
  EXPECT_TRUE(unclosed.root().has_error);
  // The outermost if ends just before the final newline: its MISSING endif has zero width, and its
  // last real content ends at the last ")".
  EXPECT_EQ(unclosed.nodes[unclosed.root().children[0]].end_byte, ifs.size() - 1);

  // End commands that match no open block must not rescan the block stack.
  std::string unmatched = ifs;
  for (int i = 0; i < kDepth; ++i) unmatched += "endfunction()\n";
  CMakeTree stray_ends = parse_cmake(unmatched);
  EXPECT_TRUE(stray_ends.root().has_error);
  // A single root child shows that all 100000 stray endfunction() commands land inside the open if
  // chain, not beside it at the top level.
  EXPECT_EQ(stray_ends.root().children.size(), 1u);

  // Nested parentheses are valid inside an argument list, so 100000 of them still give one command
  // and no error.
  std::string parens = "f" + std::string(kDepth, '(') + std::string(kDepth, ')');
  CMakeTree nested = parse_cmake(parens);
  EXPECT_FALSE(nested.root().has_error);
  ASSERT_EQ(nested.root().children.size(), 1u);
}

}  // namespace
}  // namespace quorvane
