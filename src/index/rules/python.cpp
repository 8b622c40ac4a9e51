// The item rules of Python.
#include "index/rules/rule_helpers.h"
#include "index/rules/rules.h"

extern "C" const TSLanguage* tree_sitter_python();

namespace quorvane {
namespace {

using namespace rules;

// Functions and classes open scopes; under a decorated_definition their lines are that node's,
// decorators included. Statements, assignments and calls need kTopLevel to hold, and an assignment
// is named through by_field on its left field. Comments mark trivia lines only.
constexpr ItemRule kRules[] = {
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
static_assert(fits_rule_mask(kRules));

}  // namespace

// With '.', method run in class Job is reported as Job.run, and a function inner in function outer
// as outer.inner.
constexpr LanguageRules kPythonRules{tree_sitter_python, ".", kRules};

}  // namespace quorvane
