// The item rules of each language: one table per grammar, node kind -> rule,
// plus the few predicates and name finders the tables refer to.
#include "index/item_walk.h"

// The tables leave unused columns to their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace quorvane {

namespace {

using Category = ItemCategory;
using Action = RuleAction;

// ---- name finders ----------------------------------------------------------

std::optional<std::string> by_field(const ItemWalk& walk, std::string_view field) {
  // Takes the text of the named field of the current node. Rust's `impl Display for Point` is
  // named by its type field, giving "Point". An absent field gives none, with no fallback.
  auto text = walk.field_text(walk.node(), field);
  if (!text) return std::nullopt;
  return std::string(*text);
}

// Ignores its argument and derives the name from the whole node through node_label.
std::optional<std::string> label(const ItemWalk& walk, std::string_view) {
  return node_label(walk.node(), walk.text());
}

std::optional<std::string> by_field_or_label(const ItemWalk& walk, std::string_view field) {
  auto name = by_field(walk, field);
  // Bash assignments use this: the name field when present, otherwise the node's label.
  return name ? name : label(walk, field);
}

std::optional<std::string> by_child_kind(const ItemWalk& walk, std::string_view kind) {
  // PowerShell names functions and classes by the text of the child that first_child_of_kind
  // finds, such as function_name.
  auto child = first_child_of_kind(walk.node(), kind);
  if (!child) return std::nullopt;
  return std::string(node_text(*child, walk.text()));
}

// Declarator kinds that only wrap an inner declarator and are stepped through to reach the name.
bool is_declarator_wrapper(std::string_view kind) {
  return kind == "pointer_declarator" || kind == "reference_declarator" ||
         kind == "function_declarator";
}

bool is_declarator_name(std::string_view kind) {
  // qualified_identifier keeps its whole text, so an out-of-line member is named with its scope,
  // such as `Foo::get`.
  return kind == "identifier" || kind == "field_identifier" || kind == "qualified_identifier" ||
         kind == "operator_name" || kind == "destructor_name";
}

// A reference_declarator has no "declarator" field: its inner declarator is its
// only named child. Without this step no function returning a reference
// (`int& get()`, `Widget& operator=(...)`) would get a name.
std::optional<SyntaxNode> inner_declarator(const ItemWalk& walk, const SyntaxNode& node) {
  // Every other wrapper holds its inner declarator in the "declarator" field.
  if (node.kind() != "reference_declarator") return walk.child_by_field(node, "declarator");
  for (const SyntaxNode& child : node.children()) {
    // The `&` token is anonymous, so the first named child is the inner declarator.
    if (child.named()) return child;
  }
  return std::nullopt;
}

std::optional<std::string> c_declarator_name(const ItemWalk& walk, std::string_view) {
  // For `int* Foo::get() {}` the chain is pointer_declarator, then function_declarator, then
  // qualified_identifier, which yields "Foo::get".
  auto current = walk.child_by_field(walk.node(), "declarator");
  while (current && is_declarator_wrapper(current->kind())) {
    current = inner_declarator(walk, *current);
  }
  // A chain that ends in any other kind, or runs out of declarators, gives no name.
  if (!current || !is_declarator_name(current->kind())) return std::nullopt;
  return std::string(node_text(*current, walk.text()));
}

std::optional<std::string> cmake_command_name(const ItemWalk& walk, std::string_view command_kind) {
  // For `function(add_tool src)` this reaches function_command, its argument_list and the first
  // argument, giving "add_tool"; any later arguments are ignored.
  auto command = first_child_of_kind(walk.node(), command_kind);
  if (!command) return std::nullopt;
  auto arguments = first_child_of_kind(*command, "argument_list");
  if (!arguments) return std::nullopt;
  auto argument = first_child_of_kind(*arguments, "argument");
  if (!argument) return std::nullopt;
  return std::string(node_text(*argument, walk.text()));
}

// ---- conditions ------------------------------------------------------------

bool is_root_kind(std::string_view kind) {
  // Root kinds of the grammars in use. Meeting one while climbing means nothing but wrappers lay
  // in between.
  return kind == "module" || kind == "program" || kind == "source_file" ||
         kind == "translation_unit";
}

bool is_top_level_wrapper(std::string_view kind) {
  // Kinds that may stand between a top-level item and the root without making it nested; an
  // exported or decorated definition still counts as top level.
  return kind == "expression_statement" || kind == "lexical_declaration" ||
         kind == "variable_declaration" || kind == "export_statement" ||
         kind == "decorated_definition";
}

// Is the node `level` levels above the current one at the file's top level,
// looking through statement and declaration wrappers?
bool is_top_level_at(const ItemWalk& walk, std::size_t level) {
  // Climbing starts one level above `level`. For Python `x = 1` at file level the assignment's
  // parent is expression_statement, a wrapper, and then module, a root, so this is true. Inside a
  // function the climb meets block, which is neither, and gives false.
  for (std::size_t up = level + 1;; ++up) {
    const SyntaxNode* ancestor = walk.ancestor(up);
    // Running out of ancestors also counts as top level.
    if (!ancestor || is_root_kind(ancestor->kind())) return true;
    if (!is_top_level_wrapper(ancestor->kind())) return false;
  }
}

bool is_top_level(const ItemWalk& walk, std::string_view) { return is_top_level_at(walk, 0); }

bool is_rust_item_level(const ItemWalk& walk, std::string_view) {
  const SyntaxNode* parent = walk.ancestor(1);
  // Looks through one expression_statement that may wrap a macro invocation.
  if (parent && parent->kind() == "expression_statement") parent = walk.ancestor(2);
  // source_file is the file level and declaration_list the body of a module, impl or trait. A
  // macro call inside a function body has a block parent and is skipped.
  return parent && (parent->kind() == "source_file" || parent->kind() == "declaration_list");
}

bool has_visibility_modifier(const ItemWalk& walk, std::string_view) {
  for (const SyntaxNode& child : walk.node().children()) {
    // Only `pub` and similar visibility modifiers count, so a plain private `use` records no item.
    if (child.kind() == "visibility_modifier") return true;
  }
  return false;
}

bool not_in_compound_statement(const ItemWalk& walk, std::string_view) {
  // Keeps C++ declarations outside function bodies, such as globals and members, and drops locals.
  return !walk.in_compound_statement();
}

bool has_field(const ItemWalk& walk, std::string_view field) {
  // With "body" this sets definitions apart from forward declarations such as `class Foo;`, which
  // have no body.
  return walk.child_by_field(walk.node(), field).has_value();
}

bool lacks_name_but_has_body(const ItemWalk& walk, std::string_view) {
  // Anonymous classes, structs and namespaces, which have a body but no name to read.
  return has_field(walk, "body") && !has_field(walk, "name");
}

bool parent_kind_is(const ItemWalk& walk, std::string_view kind) {
  const SyntaxNode* parent = walk.ancestor(1);
  // PowerShell records a pipeline only as a direct statement, not when nested inside another
  // construct.
  return parent && parent->kind() == kind;
}

bool has_function_value(const ItemWalk& walk, std::string_view) {
  auto value = walk.child_by_field(walk.node(), "value");
  if (!value) return false;
  std::string_view kind = value->kind();
  // A `const f = () => 1` declarator holds a function and becomes a Function item through the
  // first variable_declarator row.
  return kind == "arrow_function" || kind == "function_expression" ||
         kind == "generator_function";
}

// A declarator whose value is no function counts at the top level only, judged
// from the declaration that holds it (the node that also gives its lines).
bool is_top_level_value(const ItemWalk& walk, std::string_view) {
  // Makes the two variable_declarator rows exclusive: a function value never takes this plain
  // value row.
  if (has_function_value(walk, {})) return false;
  const SyntaxNode* parent = walk.ancestor(1);
  bool in_declaration = parent && (parent->kind() == "lexical_declaration" ||
                                   parent->kind() == "variable_declaration");
  // For top-level `const n = 3` the declarator's parent is lexical_declaration, so the climb
  // starts at level 1 and reaches program, giving true. Under `export` it first passes
  // export_statement, a wrapper. In a function body the climb meets statement_block and gives
  // false.
  return is_top_level_at(walk, in_declaration ? 1 : 0);
}

// ---- tables ----------------------------------------------------------------

constexpr RuleName kName{by_field, "name"};
constexpr RuleName kLabel{label};
constexpr RuleCheck kTopLevel{is_top_level};

// A row with only a kind and the Trivia action; all other columns keep their defaults.
constexpr ItemRule trivia(std::string_view kind) { return {.kind = kind, .action = Action::Trivia}; }

// For an impl block the name comes from the implemented type, not the trait. `use` counts only
// when visible outside, and macro calls only at item level.
constexpr ItemRule kRustRules[] = {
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

// With lines_from_parent naming decorated_definition, a decorated function or class takes its
// lines from the wrapper, so the decorators fall within the item. Control statements, assignments
// and calls count only at the file level.
constexpr ItemRule kPythonRules[] = {
    {.kind = "function_definition", .action = Action::ScopedItem, .name = kName, .category = Category::Function, .lines_from_parent = {"decorated_definition"}},
    {.kind = "class_definition", .action = Action::ScopedItem, .name = kName, .category = Category::TypeModuleBlock, .lines_from_parent = {"decorated_definition"}},
    {.kind = "if_statement", .name = kLabel, .category = Category::Statement, .when = kTopLevel},
    {.kind = "for_statement", .name = kLabel, .category = Category::Statement, .when = kTopLevel},
    {.kind = "while_statement", .name = kLabel, .category = Category::Statement, .when = kTopLevel},
    {.kind = "try_statement", .name = kLabel, .category = Category::Statement, .when = kTopLevel},
    {.kind = "with_statement", .name = kLabel, .category = Category::Statement, .when = kTopLevel},
    {.kind = "match_statement", .name = kLabel, .category = Category::Statement, .when = kTopLevel},
    {.kind = "assignment", .name = {by_field, "left"}, .category = Category::ValueDeclaration, .when = kTopLevel},
    {.kind = "call", .name = kLabel, .category = Category::Statement, .when = kTopLevel},
    trivia("comment"),
};

// Class, struct and namespace each have two rows: a named one with a body, read by the name field,
// and an anonymous one read by label. An anonymous one with a body meets both conditions.
// Functions and classes under a template take their lines from template_declaration.
constexpr ItemRule kCppRules[] = {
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

// JavaScript, TypeScript and TSX share this table. The two variable_declarator rows take their
// lines from the enclosing declaration, so `const` and `let` fall within the item.
constexpr ItemRule kScriptRules[] = {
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

// No row here checks the level, so commands and statements anywhere in the script are recorded.
constexpr ItemRule kBashRules[] = {
    {.kind = "function_definition", .action = Action::ScopedItem, .name = kName, .category = Category::Function},
    {.kind = "variable_assignment", .name = {by_field_or_label, "name"}, .category = Category::ValueDeclaration},
    {.kind = "command", .name = kLabel, .category = Category::Statement},
    {.kind = "pipeline", .name = kLabel, .category = Category::Statement},
    {.kind = "if_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "for_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "while_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "case_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "redirected_statement", .name = kLabel, .category = Category::Statement},
    trivia("comment"),
};

constexpr ItemRule kPowerShellRules[] = {
    {.kind = "function_statement", .action = Action::ScopedItem, .name = {by_child_kind, "function_name"}, .category = Category::Function},
    {.kind = "class_statement", .action = Action::ScopedItem, .name = {by_child_kind, "simple_name"}, .category = Category::TypeModuleBlock},
    {.kind = "class_method_definition", .action = Action::ScopedItem, .name = {by_child_kind, "simple_name"}, .category = Category::Function},
    {.kind = "if_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "foreach_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "for_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "while_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "do_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "switch_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "try_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "trap_statement", .name = kLabel, .category = Category::Statement},
    {.kind = "pipeline", .name = kLabel, .category = Category::Statement, .when = {parent_kind_is, "statement_list"}},
    trivia("comment"),
};

// Each block mapping pair is named by its key and is a scoped item, so nested pairs lie within
// their parent's lines.
constexpr ItemRule kYamlRules[] = {
    {.kind = "block_mapping_pair", .action = Action::ScopedItem, .name = {by_field, "key"}, .category = Category::TypeModuleBlock},
    trivia("comment"),
};

// The kinds here are the ones parse_cmake produces. A function or macro is named by the first
// argument of its opening command.
constexpr ItemRule kCMakeRules[] = {
    {.kind = "function_def", .action = Action::ScopedItem, .name = {cmake_command_name, "function_command"}, .category = Category::Function},
    {.kind = "macro_def", .action = Action::ScopedItem, .name = {cmake_command_name, "macro_command"}, .category = Category::Function},
    {.kind = "normal_command", .name = kLabel, .category = Category::Statement},
    trivia("line_comment"),
    trivia("bracket_comment"),
};

// A table's rows are told apart by one bit each of a 32-bit mask, the top bit
// being taken.
template <std::size_t N>
constexpr bool fits_rule_mask(const ItemRule (&)[N]) {
  // Up to 31 rows, so the mask's top bit stays free; the largest table, Rust's, has 18.
  return N < 32;
}
static_assert(fits_rule_mask(kRustRules) && fits_rule_mask(kPythonRules) &&
              fits_rule_mask(kCppRules) && fits_rule_mask(kScriptRules) &&
              fits_rule_mask(kBashRules) && fits_rule_mask(kPowerShellRules) &&
              fits_rule_mask(kYamlRules) && fits_rule_mask(kCMakeRules));

// Each LanguageRules pairs a string with one of the tables above. JavaScript, TypeScript and TSX
// all map to kScript below.
constexpr LanguageRules kRust{"::", kRustRules};
constexpr LanguageRules kPython{".", kPythonRules};
constexpr LanguageRules kCpp{"::", kCppRules};
constexpr LanguageRules kScript{".", kScriptRules};
constexpr LanguageRules kBash{".", kBashRules};
constexpr LanguageRules kPowerShell{".", kPowerShellRules};
constexpr LanguageRules kYaml{".", kYamlRules};
constexpr LanguageRules kCMake{".", kCMakeRules};

}  // namespace

const LanguageRules& rules_for(GrammarLanguage language) {
  switch (language) {
    case GrammarLanguage::Rust: return kRust;
    case GrammarLanguage::Python: return kPython;
    case GrammarLanguage::Cpp: return kCpp;
    case GrammarLanguage::JavaScript:
    case GrammarLanguage::TypeScript:
    case GrammarLanguage::Tsx: return kScript;
    case GrammarLanguage::Bash: return kBash;
    case GrammarLanguage::PowerShell: return kPowerShell;
    case GrammarLanguage::Yaml: return kYaml;
    case GrammarLanguage::CMake: return kCMake;
  }
  // Reached only for a value outside the listed enumerators, which then gets the CMake rules.
  return kCMake;
}

}  // namespace quorvane
