// Every bundled grammar loads into the runtime and parses a small text.
#include <gtest/gtest.h>
#include <tree_sitter/api.h>

#include <string>

#include "languages/grammars.h"


namespace {

struct GrammarCase {
  const char* label;
  quorvane::GrammarLanguage language;
  std::string source;
  std::string root_kind;
};

TEST(SymbolsGrammar, EveryGrammarParsesWithoutError) {
  const GrammarCase cases[] = {
      {"rust", quorvane::GrammarLanguage::Rust, "fn main() {}\n", "source_file"},
      {"python", quorvane::GrammarLanguage::Python, "def f():\n    pass\n", "module"},
      {"cpp", quorvane::GrammarLanguage::Cpp, "int main() { return 0; }\n", "translation_unit"},
      {"javascript", quorvane::GrammarLanguage::JavaScript, "function f() {}\n", "program"},
      {"typescript", quorvane::GrammarLanguage::TypeScript, "let x: number = 1;\n", "program"},
      {"tsx", quorvane::GrammarLanguage::Tsx, "const e = <div/>;\n", "program"},
      {"bash", quorvane::GrammarLanguage::Bash, "echo hi\n", "program"},
      {"powershell", quorvane::GrammarLanguage::PowerShell, "function F { }\n", "program"},
      {"yaml", quorvane::GrammarLanguage::Yaml, "a: 1\n", "stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TSParser* parser = ts_parser_new();
    ASSERT_TRUE(ts_parser_set_language(parser, quorvane::tree_sitter_language(c.language)));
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
