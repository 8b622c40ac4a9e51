// The item rules of JavaScript, TypeScript and TSX: one table over the three
// grammars, which share their node kinds.
#include "index/rules/rule_helpers.h"
#include "index/rules/rules.h"

extern "C" {
// These are three grammar entry points that share one table, since the rows name node kinds common
// to all three.
const TSLanguage* tree_sitter_javascript();
const TSLanguage* tree_sitter_typescript();
const TSLanguage* tree_sitter_tsx();
}

namespace quorvane {
namespace {

using namespace rules;

// Looks only at the value field: an arrow function, function expression or generator function
// counts. A declarator with no value, as in let x;, or with any other value does not.
bool has_function_value(const ItemWalk& walk, std::string_view) {
  auto value = walk.child_by_field(walk.node(), "value");
  if (!value) return false;
  std::string_view kind = value->kind();
  return kind == "arrow_function" || kind == "function_expression" ||
         kind == "generator_function";
}

// A declarator whose value is no function counts at the top level only, judged
// from the declaration that holds it (the node that also gives its lines).
bool is_top_level_value(const ItemWalk& walk, std::string_view) {
  // Function values are refused here, which leaves them to the Function row above.
  if (has_function_value(walk, {})) return false;
  // A declarator's parent is normally its declaration, and then the declaration's place is what is
  // judged. For const x = 1 at file level, the path runs declarator, lexical_declaration, program;
  // is_top_level_at(walk, 1) looks at program and returns true.
  const SyntaxNode* parent = walk.ancestor(1);
  bool in_declaration = parent && (parent->kind() == "lexical_declaration" ||
                                   parent->kind() == "variable_declaration");
  return is_top_level_at(walk, in_declaration ? 1 : 0);
}

// The two variable_declarator rows split on the value. Function values become scoped Function
// items at any depth, and other values become ValueDeclaration items at top level only. Both take
// their lines from the enclosing declaration.
constexpr ItemRule kRules[] = {
    {.kind = "function_declaration", .action = Action::ScopedItem, .name = kName, .category = Category::Function},
    {.kind = "generator_function_declaration", .action = Action::ScopedItem, .name = kName, .category = Category::Function},
    {.kind = "method_definition", .action = Action::ScopedItem, .name = kName, .category = Category::Function},
    {.kind = "class_declaration", .action = Action::ScopedItem, .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "interface_declaration", .action = Action::ScopedItem, .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "type_alias_declaration", .name = kName, .category = Category::ValueDeclaration},
    {.kind = "enum_declaration", .name = kName, .category = Category::ValueDeclaration},
    {.kind = "abstract_class_declaration", .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "internal_module", .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "module", .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "ambient_declaration", .name = kLabel, .category = Category::ValueDeclaration},
    {.kind = "variable_declarator", .action = Action::ScopedItem, .name = kName, .category = Category::Function, .when = {has_function_value}, .lines_from_parent = {"lexical_declaration", "variable_declaration"}},
    {.kind = "variable_declarator", .name = kName, .category = Category::ValueDeclaration, .when = {is_top_level_value}, .lines_from_parent = {"lexical_declaration", "variable_declaration"}},
    {.kind = "expression_statement", .name = kLabel, .category = Category::Statement},
    trivia("comment"),
    trivia("decorator"),
};
// The table has 16 rows, under the 32 that a rule mask allows.
static_assert(fits_rule_mask(kRules));

}  // namespace

// One table serves all three grammars; only the grammar entry point differs between these rows.
constexpr LanguageRules kJavaScriptRules{tree_sitter_javascript, ".", kRules};
constexpr LanguageRules kTypeScriptRules{tree_sitter_typescript, ".", kRules};
constexpr LanguageRules kTsxRules{tree_sitter_tsx, ".", kRules};

}  // namespace quorvane
