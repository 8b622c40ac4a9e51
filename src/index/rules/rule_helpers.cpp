/*
 * Implements the rule helpers that several languages' tables share. The name finders read one
 * field's text or the node's label. The conditions test for a field or for top-level position,
 * which climbs ancestors through statement and declaration wrappers until it meets a root kind or
 * runs out of ancestors.
 */
#include "index/rules/rule_helpers.h"

namespace quorvane::rules {
namespace {

bool is_root_kind(std::string_view kind) {
  return kind == "module" || kind == "program" || kind == "source_file" ||
         kind == "translation_unit";
}

bool is_top_level_wrapper(std::string_view kind) {
  return kind == "expression_statement" || kind == "lexical_declaration" ||
         kind == "variable_declaration" || kind == "export_statement" ||
         kind == "decorated_definition";
}

}  // namespace

std::optional<std::string> by_field(const ItemWalk& walk, std::string_view field) {
  auto text = walk.field_text(walk.node(), field);
  if (!text) return std::nullopt;
  return std::string(*text);
}

std::optional<std::string> label(const ItemWalk& walk, std::string_view) {
  return node_label(walk.node(), walk.text());
}

bool is_top_level_at(const ItemWalk& walk, std::size_t level) {
  // The climb starts one above the tested node. For example, with level 0 and ancestors
  // lexical_declaration then program, the wrapper is passed through and program returns true.
  for (std::size_t up = level + 1;; ++up) {
    const SyntaxNode* ancestor = walk.ancestor(up);
    if (!ancestor || is_root_kind(ancestor->kind())) return true;
    if (!is_top_level_wrapper(ancestor->kind())) return false;
  }
}

bool is_top_level(const ItemWalk& walk, std::string_view) { return is_top_level_at(walk, 0); }

bool has_field(const ItemWalk& walk, std::string_view field) {
  return walk.child_by_field(walk.node(), field).has_value();
}

}  // namespace quorvane::rules
