// The item rules of Rust.
#include "index/rules/rule_helpers.h"
#include "index/rules/rules.h"

// This is the Rust grammar's entry point; kRustRules below stores the function itself, not its
// result.
extern "C" const TSLanguage* tree_sitter_rust();

namespace quorvane {
namespace {

using namespace rules;

// Takes a node whose parent is source_file or declaration_list, looking through one
// expression_statement parent. A macro call with any other parent, such as one inside a block,
// does not match.
bool is_rust_item_level(const ItemWalk& walk, std::string_view) {
  const SyntaxNode* parent = walk.ancestor(1);
  if (parent && parent->kind() == "expression_statement") parent = walk.ancestor(2);
  return parent && (parent->kind() == "source_file" || parent->kind() == "declaration_list");
}

// Scans the direct children only, so a use declaration becomes an item only when it carries its
// own visibility modifier, as in pub use.
bool has_visibility_modifier(const ItemWalk& walk, std::string_view) {
  for (const SyntaxNode& child : walk.node().children()) {
    if (child.kind() == "visibility_modifier") return true;
  }
  return false;
}

// Rows without an action take the schema's default. Impl blocks are named by their type field, and
// use declarations, item-level macro calls and foreign modules are named by their label. The four
// trivia rows close the table.
constexpr ItemRule kRules[] = {
    {.kind = "function_item", .action = Action::ScopedItem, .name = kName, .category = Category::Function},
    {.kind = "impl_item", .action = Action::ImplBlock, .name = {by_field, "type"}, .category = Category::TypeModuleBlock},
    {.kind = "struct_item", .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "enum_item", .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "union_item", .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "trait_item", .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "mod_item", .name = kName, .category = Category::TypeModuleBlock},
    {.kind = "macro_definition", .name = kName, .category = Category::Function},
    {.kind = "const_item", .name = kName, .category = Category::ValueDeclaration},
    {.kind = "static_item", .name = kName, .category = Category::ValueDeclaration},
    {.kind = "type_item", .name = kName, .category = Category::ValueDeclaration},
    {.kind = "use_declaration", .name = kLabel, .category = Category::ValueDeclaration, .when = {has_visibility_modifier}},
    {.kind = "macro_invocation", .name = kLabel, .category = Category::Statement, .when = {is_rust_item_level}},
    {.kind = "foreign_mod_item", .name = kLabel, .category = Category::TypeModuleBlock},
    trivia("line_comment"),
    trivia("block_comment"),
    trivia("attribute_item"),
    trivia("inner_attribute_item"),
};
// Each row takes one bit of a 32-bit mask whose top bit is taken, so the table must stay under 32
// rows; this one has 18.
static_assert(fits_rule_mask(kRules));

}  // namespace

constexpr LanguageRules kRustRules{tree_sitter_rust, "::", kRules};

}  // namespace quorvane
