// The item rules of C and C++, which share the C++ grammar.
#include "index/rules/rule_helpers.h"
#include "index/rules/rules.h"

extern "C" const TSLanguage* tree_sitter_cpp();

namespace quorvane {
namespace {

using namespace rules;

// Declarator kinds that wrap the name rather than being it; the descent in c_declarator_name steps
// through each one.
bool is_declarator_wrapper(std::string_view kind) {
  return kind == "pointer_declarator" || kind == "reference_declarator" ||
         kind == "function_declarator";
}

// Kinds that end the descent as the name; a qualified_identifier keeps its whole text, such as
// Widget::get.
bool is_declarator_name(std::string_view kind) {
  return kind == "identifier" || kind == "field_identifier" || kind == "qualified_identifier" ||
         kind == "operator_name" || kind == "destructor_name";
}

// A reference_declarator has no "declarator" field: its inner declarator is its
// only named child. Without this step no function returning a reference
// (`int& get()`, `Widget& operator=(...)`) would get a name.
std::optional<SyntaxNode> inner_declarator(const ItemWalk& walk, const SyntaxNode& node) {
  // Other wrappers keep it under the declarator field.
  if (node.kind() != "reference_declarator") return walk.child_by_field(node, "declarator");
  for (const SyntaxNode& child : node.children()) {
    if (child.named()) return child;
  }
  return std::nullopt;
}

// Descends from the definition's declarator to its name: for `int* Widget::get(int)` the chain
// pointer_declarator, function_declarator, qualified_identifier gives Widget::get. Any other kind
// on the way, such as a parenthesized declarator, gives none, and the function gets no item.
std::optional<std::string> c_declarator_name(const ItemWalk& walk, std::string_view) {
  auto current = walk.child_by_field(walk.node(), "declarator");
  while (current && is_declarator_wrapper(current->kind())) {
    current = inner_declarator(walk, *current);
  }
  if (!current || !is_declarator_name(current->kind())) return std::nullopt;
  return std::string(node_text(*current, walk.text()));
}

// Leaves out declarations and typedefs nested anywhere inside a compound statement, such as locals
// in a function body.
bool not_in_compound_statement(const ItemWalk& walk, std::string_view) {
  return !walk.in_compound_statement();
}

// Picks out anonymous types and namespaces with a body; these rows come after the named ones and
// are labelled instead of named.
bool lacks_name_but_has_body(const ItemWalk& walk, std::string_view) {
  return has_field(walk, "body") && !has_field(walk, "name");
}

// Type and namespace rows need a body, so a forward declaration or `struct S s;` adds no item.
// Where the parent is a template_declaration, its span is used, so the lines start at the template
// line.
constexpr ItemRule kRules[] = {
    {.kind = "function_definition", .action = Action::ScopedItem, .name = {c_declarator_name}, .category = Category::Function, .lines_from_parent = {"template_declaration"}},
    {.kind = "class_specifier", .action = Action::ScopedItem, .name = kName, .category = Category::TypeModuleBlock, .when = {has_field, "body"}, .lines_from_parent = {"template_declaration"}},
    {.kind = "struct_specifier", .action = Action::ScopedItem, .name = kName, .category = Category::TypeModuleBlock, .when = {has_field, "body"}, .lines_from_parent = {"template_declaration"}},
    {.kind = "namespace_definition", .action = Action::ScopedItem, .name = kName, .category = Category::TypeModuleBlock, .when = {has_field, "body"}, .lines_from_parent = {"template_declaration"}},
    {.kind = "class_specifier", .name = kLabel, .category = Category::TypeModuleBlock, .when = {lacks_name_but_has_body}},
    {.kind = "struct_specifier", .name = kLabel, .category = Category::TypeModuleBlock, .when = {lacks_name_but_has_body}},
    {.kind = "namespace_definition", .name = kLabel, .category = Category::TypeModuleBlock, .when = {lacks_name_but_has_body}},
    {.kind = "enum_specifier", .name = kName, .category = Category::TypeModuleBlock, .when = {has_field, "body"}},
    {.kind = "declaration", .name = kLabel, .category = Category::ValueDeclaration, .when = {not_in_compound_statement}},
    {.kind = "type_definition", .name = kLabel, .category = Category::ValueDeclaration, .when = {not_in_compound_statement}},
    {.kind = "alias_declaration", .name = kName, .category = Category::ValueDeclaration},
    {.kind = "preproc_def", .name = kName, .category = Category::ValueDeclaration},
    {.kind = "preproc_function_def", .name = kName, .category = Category::ValueDeclaration},
    {.kind = "linkage_specification", .name = kLabel, .category = Category::TypeModuleBlock},
    trivia("comment"),
};
static_assert(fits_rule_mask(kRules));

}  // namespace

// Names join with '::': method f defined in class Box within namespace app is reported as
// app::Box::f.
constexpr LanguageRules kCppRules{tree_sitter_cpp, "::", kRules};

}  // namespace quorvane
