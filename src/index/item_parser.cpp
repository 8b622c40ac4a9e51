#include "index/item_parser.h"

#include <tree_sitter/api.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "index/cmake_syntax.h"
#include "index/grammars.h"
#include "index/item_walk.h"
#include "index/syntax_node.h"
#include "platform/text_lines.h"
#include "platform/unicode.h"

namespace quorvane {

namespace {

struct ExtensionGrammar {
  std::string_view extension;
  GrammarLanguage language;
};

constexpr ExtensionGrammar kExtensionGrammars[] = {
    {"rs", GrammarLanguage::Rust},        {"py", GrammarLanguage::Python},
    {"c", GrammarLanguage::Cpp},          {"cc", GrammarLanguage::Cpp},
    {"cpp", GrammarLanguage::Cpp},        {"cxx", GrammarLanguage::Cpp},
    {"c++", GrammarLanguage::Cpp},        {"h", GrammarLanguage::Cpp},
    {"hh", GrammarLanguage::Cpp},         {"hpp", GrammarLanguage::Cpp},
    {"hxx", GrammarLanguage::Cpp},        {"h++", GrammarLanguage::Cpp},
    {"js", GrammarLanguage::JavaScript},  {"jsx", GrammarLanguage::JavaScript},
    {"mjs", GrammarLanguage::JavaScript}, {"cjs", GrammarLanguage::JavaScript},
    {"ts", GrammarLanguage::TypeScript},  {"mts", GrammarLanguage::TypeScript},
    {"cts", GrammarLanguage::TypeScript}, {"tsx", GrammarLanguage::Tsx},
    {"sh", GrammarLanguage::Bash},        {"bash", GrammarLanguage::Bash},
    {"ps1", GrammarLanguage::PowerShell}, {"psm1", GrammarLanguage::PowerShell},
    {"psd1", GrammarLanguage::PowerShell}, {"yml", GrammarLanguage::Yaml},
    {"yaml", GrammarLanguage::Yaml},      {"cmake", GrammarLanguage::CMake},
};

// A name whose only dot is its first character (.bashrc) has no extension.
std::optional<std::string> lower_extension(std::string_view file_name) {
  std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::string extension(file_name.substr(dot + 1));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

// A final line break starts no further line.
unsigned collect_blank_lines(std::string_view text, std::set<unsigned>& blank_lines) {
  unsigned count = 0;
  for_each_ended_line(text, [&](unsigned number, std::string_view line) {
    count = number;
    if (is_blank(line)) blank_lines.insert(number);
  });
  return count;
}

void finish_lines(std::string_view text, FileSymbols& symbols) {
  // A first line holding only a byte order mark is blank, as the parse sees it.
  unsigned count = collect_blank_lines(without_byte_order_mark(text), symbols.blank_lines);
  for (unsigned line = 1; line <= count; ++line) {
    if (!symbols.blank_lines.contains(line) && !symbols.trivia_lines.contains(line)) {
      symbols.first_code_line = line;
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

constexpr std::size_t kGrammarCount = static_cast<std::size_t>(GrammarLanguage::CMake) + 1;

}  // namespace

struct ItemParser::State {
  std::unique_ptr<TSParser, ParserDeleter> parser{ts_parser_new()};
  const TSLanguage* parser_grammar = nullptr;
  std::array<std::unique_ptr<KindIndex>, kGrammarCount> kind_indexes;

  const KindIndex& kinds_for(GrammarLanguage language, const TSLanguage* grammar) {
    auto& index = kind_indexes[static_cast<std::size_t>(language)];
    if (!index) index = std::make_unique<KindIndex>(rules_for(language), grammar);
    return *index;
  }

  std::optional<FileSymbols> parse_with_tree_sitter(std::string_view text, GrammarLanguage language);
  FileSymbols parse_with_cmake_reader(std::string_view text);
};

std::optional<FileSymbols> ItemParser::State::parse_with_tree_sitter(std::string_view text,
                                                                       GrammarLanguage language) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  const TSLanguage* grammar = tree_sitter_language(language);
  if (!grammar || !parser) return std::nullopt;
  if (grammar != parser_grammar) {
    if (!ts_parser_set_language(parser.get(), grammar)) return std::nullopt;
    parser_grammar = grammar;
  }
  std::unique_ptr<TSTree, TreeDeleter> tree(ts_parser_parse_string(
      parser.get(), nullptr, text.data(), static_cast<std::uint32_t>(text.size())));
  if (!tree) return std::nullopt;

  FileSymbols symbols;
  symbols.has_error = ts_node_has_error(ts_tree_root_node(tree.get()));
  {
    const KindIndex& kinds = kinds_for(language, grammar);
    // Leaves no rule names cannot hold an item: the walk passes them over.
    SyntaxPreorder preorder(*tree, kinds.leaf_filter());
    ItemWalk walk(text, rules_for(language), kinds, symbols);
    walk.collect_items(preorder);
  }
  finish_lines(text, symbols);
  return symbols;
}

// CMake has no installable grammar; the project's own reader gives the tree.
FileSymbols ItemParser::State::parse_with_cmake_reader(std::string_view text) {
  CMakeTree tree = parse_cmake(text);
  FileSymbols symbols;
  symbols.has_error = tree.root().has_error;
  {
    SyntaxPreorder preorder(tree);
    ItemWalk walk(text, rules_for(GrammarLanguage::CMake),
                  kinds_for(GrammarLanguage::CMake, nullptr), symbols);
    walk.collect_items(preorder);
  }
  finish_lines(text, symbols);
  return symbols;
}

ItemParser::ItemParser() : state_(std::make_unique<State>()) {}

ItemParser::~ItemParser() = default;

std::optional<FileSymbols> ItemParser::parse(std::string_view text, GrammarLanguage language) {
  if (language == GrammarLanguage::CMake) return state_->parse_with_cmake_reader(text);
  return state_->parse_with_tree_sitter(text, language);
}

std::optional<GrammarLanguage> grammar_for_path(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view file_name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (file_name == "CMakeLists.txt") return GrammarLanguage::CMake;
  auto extension = lower_extension(file_name);
  if (!extension) return std::nullopt;
  for (const auto& entry : kExtensionGrammars) {
    if (entry.extension == *extension) return entry.language;
  }
  return std::nullopt;
}

std::optional<FileSymbols> parse_symbols(std::string_view text, GrammarLanguage language) {
  return ItemParser().parse(text, language);
}

}  // namespace quorvane
