// The item rules of CMake, over the tree of the project's own reader
// (index/cmake_syntax.h): no tree-sitter grammar.
#include "index/rules/rule_helpers.h"
#include "index/rules/rules.h"

namespace quorvane {
namespace {

using namespace rules;

// Follows the node's first child of the given command kind, its argument_list and first argument,
// whose text is the name; any missing step gives none and the row does not apply.
std::optional<std::string> cmake_command_name(const ItemWalk& walk, std::string_view command_kind) {
  auto command = first_child_of_kind(walk.node(), command_kind);
  if (!command) return std::nullopt;
  auto arguments = first_child_of_kind(*command, "argument_list");
  if (!arguments) return std::nullopt;
  auto argument = first_child_of_kind(*arguments, "argument");
  if (!argument) return std::nullopt;
  // Bytes that are not valid UTF-8 give an empty name rather than none.
  return std::string(node_text(*argument, walk.text()));
}

constexpr ItemRule kRules[] = {
    {.kind = "function_def", .action = Action::ScopedItem, .name = {cmake_command_name, "function_command"}, .category = Category::Function},
    {.kind = "macro_def", .action = Action::ScopedItem, .name = {cmake_command_name, "macro_command"}, .category = Category::Function},
    {.kind = "normal_command", .name = kLabel, .category = Category::Statement},
    trivia("line_comment"),
    trivia("bracket_comment"),
};
static_assert(fits_rule_mask(kRules));

}  // namespace

// No grammar here: KindIndex compares kind strings instead of symbol ids, and every field lookup
// finds nothing.
constexpr LanguageRules kCMakeRules{nullptr, ".", kRules};

}  // namespace quorvane
