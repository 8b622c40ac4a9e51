/*
 * Turns the text of one source file into a FileSymbols index. The text goes through tree-sitter,
 * or through the CMake reader when the rules carry no grammar hook, into a syntax tree. A
 * SyntaxPreorder walks that tree and an ItemWalk records items into the index. finish_lines then
 * adds the blank lines and the first code line. ItemParser keeps one State across calls, holding a
 * single TSParser whose grammar changes only when the language does, and a KindIndex cached per
 * LanguageRules.
 */
#include "index/item_parser.h"

#include <tree_sitter/api.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "index/cmake_syntax.h"
#include "index/item_walk.h"
#include "index/syntax_node.h"
#include "platform/text_lines.h"
#include "platform/unicode.h"

namespace quorvane {

namespace {

// A final line break starts no further line.
unsigned collect_blank_lines(std::string_view text, std::set<unsigned>& blank_lines) {
  // Empty text leaves the count at 0, so no line is treated as first code line.
  unsigned count = 0;
  for_each_ended_line(text, [&](unsigned number, std::string_view line) {
    // The last number seen is the number of lines, since for_each_ended_line visits them in order.
    count = number;
    if (is_blank(line)) blank_lines.insert(number);
  });
  return count;
}

void finish_lines(std::string_view text, FileSymbols& file_items) {
  // A first line holding only a byte order mark is blank, as the parse sees it.
  unsigned count = collect_blank_lines(without_byte_order_mark(text), file_items.blank_lines);
  // When every line is blank or trivia, first_code_line keeps whatever value it already had.
  for (unsigned line = 1; line <= count; ++line) {
    if (!file_items.blank_lines.contains(line) && !file_items.trivia_lines.contains(line)) {
      file_items.first_code_line = line;
      return;
    }
  }
}

struct ParserDeleter {
  void operator()(TSParser* parser) const { ts_parser_delete(parser); }
};
struct TreeDeleter {
  void operator()(TSTree* tree) const { ts_tree_delete(tree); }
};

}  // namespace

struct ItemParser::State {
  // One parser for the whole run; its grammar is switched only on a change of language.
  std::unique_ptr<TSParser, ParserDeleter> parser{ts_parser_new()};
  // The grammar last set on the parser, so that consecutive files of one language skip
  // ts_parser_set_language.
  const TSLanguage* parser_grammar = nullptr;
  // Built on first use, one per language the run meets.
  std::vector<std::pair<const LanguageRules*, std::unique_ptr<KindIndex>>> kind_indexes;

  // A linear search keyed by the address of the rules object. Each index sits behind a unique_ptr,
  // so references already handed out stay valid when the vector grows. The grammar given on the
  // first call for a rules object is the one its index keeps.
  const KindIndex& kinds_for(const LanguageRules& language, const TSLanguage* grammar) {
    for (const auto& [rules, index] : kind_indexes) {
      if (rules == &language) return *index;
    }
    kind_indexes.emplace_back(&language, std::make_unique<KindIndex>(language, grammar));
    return *kind_indexes.back().second;
  }

  std::optional<FileSymbols> parse_with_tree_sitter(std::string_view text, const LanguageRules& language);
  FileSymbols parse_with_cmake_reader(std::string_view text, const LanguageRules& language);
};

std::optional<FileSymbols> ItemParser::State::parse_with_tree_sitter(std::string_view text,
                                                                       const LanguageRules& language) {
  // tree-sitter takes a 32-bit length, and the cast below would cut longer text.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const TSLanguage* grammar = language.tree_sitter();
  if (!grammar || !parser) return std::nullopt;
  if (grammar != parser_grammar) {
    // A failed switch leaves parser_grammar unchanged, so the next call tries again.
    if (!ts_parser_set_language(parser.get(), grammar)) return std::nullopt;
    parser_grammar = grammar;
  }
  // No old tree is passed, so each file gets a full parse.
  std::unique_ptr<TSTree, TreeDeleter> tree(ts_parser_parse_string(
      parser.get(), nullptr, text.data(), static_cast<std::uint32_t>(text.size())));
  // tree-sitter can return no tree, for instance when parsing is cancelled.
  if (!tree) return std::nullopt;

  FileSymbols file_items;
  // Syntax errors do not stop the walk; they only mark the index.
  file_items.has_error = ts_node_has_error(ts_tree_root_node(tree.get()));
  {
    const KindIndex& kinds = kinds_for(language, grammar);
    // Leaves no rule names cannot hold an item: the walk passes them over.
    SyntaxPreorder preorder(*tree, kinds.leaf_filter());
    ItemWalk walk(text, language, kinds, file_items);
    walk.collect_items(preorder);
  }
  // finish_lines runs after the walk because it counts trivia lines, as well as blank ones, when
  // picking the first code line.
  finish_lines(text, file_items);
  return file_items;
}

// CMake has no installable grammar; the project's own reader gives the tree.
FileSymbols ItemParser::State::parse_with_cmake_reader(std::string_view text,
                                                          const LanguageRules& language) {
  // parse_cmake never fails, which is why this path returns no optional.
  CMakeTree tree = parse_cmake(text);
  FileSymbols file_items;
  file_items.has_error = tree.root().has_error;
  {
    SyntaxPreorder preorder(tree);
    // CMake rules are indexed without a grammar, since their node kinds come from parse_cmake.
    ItemWalk walk(text, language, kinds_for(language, nullptr), file_items);
    walk.collect_items(preorder);
  }
  finish_lines(text, file_items);
  return file_items;
}

ItemParser::ItemParser() : state_(std::make_unique<State>()) {}

// Defaulted here, where State is complete, so that the unique_ptr can delete it.
ItemParser::~ItemParser() = default;

std::optional<FileSymbols> ItemParser::parse(std::string_view text, const LanguageRules& language) {
  // Rules without a tree-sitter hook go to the CMake reader; all others go through tree-sitter and
  // can return none.
  if (!language.tree_sitter) return state_->parse_with_cmake_reader(text, language);
  return state_->parse_with_tree_sitter(text, language);
}

}  // namespace quorvane
