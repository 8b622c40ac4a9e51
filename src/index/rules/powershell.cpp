// The item rules of PowerShell.
#include "index/rules/rule_helpers.h"
#include "index/rules/rules.h"

extern "C" const TSLanguage* tree_sitter_powershell();

namespace quorvane {
namespace {

using namespace rules;

// Text of the node's first named child of the given kind, such as the function_name of a
// function_statement; none without one, and an empty string when its bytes are not valid UTF-8.
std::optional<std::string> by_child_kind(const ItemWalk& walk, std::string_view kind) {
  auto child = first_child_of_kind(walk.node(), kind);
  if (!child) return std::nullopt;
  return std::string(node_text(*child, walk.text()));
}

// Holds only when the direct parent has the given kind; with no parent it fails.
bool parent_kind_is(const ItemWalk& walk, std::string_view kind) {
  const SyntaxNode* parent = walk.ancestor(1);
  return parent && parent->kind() == kind;
}

// A pipeline counts only when its parent is a statement_list; one under any other kind of node
// adds no item. Class methods open scopes under their class, and comments mark trivia lines only.
constexpr ItemRule kRules[] = {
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
static_assert(fits_rule_mask(kRules));

}  // namespace

// With '.', method Run in class Job is reported as Job.Run.
constexpr LanguageRules kPowerShellRules{tree_sitter_powershell, ".", kRules};

}  // namespace quorvane
