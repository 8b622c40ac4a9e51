// Every bundled grammar loads into the runtime and parses a small text.
#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <string>

extern "C" {
const TSLanguage* tree_sitter_rust();
const TSLanguage* tree_sitter_python();
const TSLanguage* tree_sitter_cpp();
const TSLanguage* tree_sitter_javascript();
const TSLanguage* tree_sitter_typescript();
const TSLanguage* tree_sitter_tsx();
const TSLanguage* tree_sitter_bash();
const TSLanguage* tree_sitter_powershell();
const TSLanguage* tree_sitter_yaml();
}

namespace {

struct GrammarCase {
  const char* label;
  const TSLanguage* (*language)();
  std::string source;
  std::string root_kind;
};

TEST(SymbolsGrammar, EveryGrammarParsesWithoutError) {
  const GrammarCase cases[] = {
      {"rust", tree_sitter_rust, "fn main() {}\n", "source_file"},
      {"python", tree_sitter_python, "def f():\n    pass\n", "module"},
      {"cpp", tree_sitter_cpp, "int main() { return 0; }\n", "translation_unit"},
      {"javascript", tree_sitter_javascript, "function f() {}\n", "program"},
      {"typescript", tree_sitter_typescript, "let x: number = 1;\n", "program"},
      {"tsx", tree_sitter_tsx, "const e = <div/>;\n", "program"},
      {"bash", tree_sitter_bash, "echo hi\n", "program"},
      {"powershell", tree_sitter_powershell, "function F { }\n", "program"},
      {"yaml", tree_sitter_yaml, "a: 1\n", "stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TSParser* parser = ts_parser_new();
    ASSERT_TRUE(ts_parser_set_language(parser, c.language()));
    TSTree* tree = ts_parser_parse_string(parser, nullptr, c.source.data(),
                                          static_cast<uint32_t>(c.source.size()));
    ASSERT_NE(tree, nullptr);
    TSNode root = ts_tree_root_node(tree);
    EXPECT_EQ(ts_node_type(root), c.root_kind);
    EXPECT_FALSE(ts_node_has_error(root));
    ts_tree_delete(tree);
    ts_parser_delete(parser);
  }
}

}  // namespace
