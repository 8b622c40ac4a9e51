/*
 * Maps each GrammarLanguage to the tree-sitter grammar linked into the program, through the C
 * entry point that each grammar library exports. CMake has no grammar here, so it and any value
 * outside the enumerators give null.
 */
#include "index/grammars.h"

extern "C" {
// Each generated tree-sitter grammar exports one such function, returning its static language;
// TypeScript and TSX are two separate grammars.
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

namespace quorvane {

const TSLanguage* tree_sitter_language(GrammarLanguage language) {
  switch (language) {
    case GrammarLanguage::Rust: return tree_sitter_rust();
    case GrammarLanguage::Python: return tree_sitter_python();
    case GrammarLanguage::Cpp: return tree_sitter_cpp();
    case GrammarLanguage::JavaScript: return tree_sitter_javascript();
    case GrammarLanguage::TypeScript: return tree_sitter_typescript();
    case GrammarLanguage::Tsx: return tree_sitter_tsx();
    case GrammarLanguage::Bash: return tree_sitter_bash();
    case GrammarLanguage::PowerShell: return tree_sitter_powershell();
    case GrammarLanguage::Yaml: return tree_sitter_yaml();
    // Null here means no tree-sitter grammar, not an error: CMake is read by parse_cmake instead.
    case GrammarLanguage::CMake: return nullptr;
  }
  // Reached only for a value outside the listed enumerators, which the switch does not cover.
  return nullptr;
}

}  // namespace quorvane
