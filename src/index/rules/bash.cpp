// The item rules of shell scripts (the Bash grammar).
#include "index/rules/rule_helpers.h"
#include "index/rules/rules.h"

extern "C" const TSLanguage* tree_sitter_bash();

namespace quorvane {
namespace {

using namespace rules;

// Names an assignment by its name field; when by_field finds no name, falls back to label, given
// the same field string.
std::optional<std::string> by_field_or_label(const ItemWalk& walk, std::string_view field) {
  auto name = by_field(walk, field);
  return name ? name : label(walk, field);
}

// Function definitions open a scope, so items found inside a function body are qualified by the
// function's name. Comment rows mark their lines as trivia and add no item.
constexpr ItemRule kRules[] = {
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
static_assert(fits_rule_mask(kRules));

}  // namespace

// With '.' joining names, a function f defined inside g is reported as g.f.
constexpr LanguageRules kBashRules{tree_sitter_bash, ".", kRules};

}  // namespace quorvane
