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

std::string item_name(const FileSymbols& symbols, const Item& item) {
  std::vector<const std::string*> parts{&item.name};
  for (std::uint32_t at = item.qualifier; at < symbols.scopes.size(); at = symbols.scopes[at].parent) {
    parts.push_back(&symbols.scopes[at].name);
  }
  std::string name;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (part != parts.rbegin()) name += symbols.separator;
    name += **part;
  }
  return name;
}

}  // namespace quorvane
