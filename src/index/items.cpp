/*
 * Turns stored items into report text: a category into its wording, and a qualified item into its
 * full name.
 */
#include "index/items.h"

namespace quorvane {

std::string_view category_name(ItemCategory category) {
  switch (category) {
    case ItemCategory::Function: return "function";
    case ItemCategory::TypeModuleBlock: return "type, module, or block";
    case ItemCategory::ValueDeclaration: return "value declaration";
    case ItemCategory::Statement: return "statement";
  }
  return "statement";
}

std::string item_name(const FileSymbols& file_items, const Item& item) {
  std::vector<const std::string*> parts{&item.name};
  const std::vector<ScopeName>& scopes = file_items.scopes;
  // Walks parent links outward until kNoScope; for get in scope Box under scope app, parts are
  // get, Box, app, joined in reverse as app::Box::get with '::'.
  for (std::uint32_t at = item.qualifier; at < scopes.size(); at = scopes[at].parent) {
    parts.push_back(&scopes[at].name);
  }
  std::string name;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (part != parts.rbegin()) name += file_items.separator;
    name += **part;
  }
  return name;
}

}  // namespace quorvane
