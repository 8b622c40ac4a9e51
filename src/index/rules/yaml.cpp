// The item rules of YAML: every mapping key is a scope.
#include "index/rules/rule_helpers.h"
#include "index/rules/rules.h"

extern "C" const TSLanguage* tree_sitter_yaml();

namespace quorvane {
namespace {

using namespace rules;

constexpr ItemRule kRules[] = {
    {.kind = "block_mapping_pair", .action = Action::ScopedItem, .name = {by_field, "key"}, .category = Category::TypeModuleBlock},
    trivia("comment"),
};
static_assert(fits_rule_mask(kRules));

}  // namespace

constexpr LanguageRules kYamlRules{tree_sitter_yaml, ".", kRules};

}  // namespace quorvane
