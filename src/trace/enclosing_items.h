// Names the code item that encloses each tag of a change contract's context files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "index/item_lookup.h"
#include "index/items.h"
#include "trace/change_contract.h"

namespace quorvane {

// Best effort: a file without a grammar, unreadable or unparsable is left as it is.
// Each file is read by its name on disk.
void resolve_context_files(ChangeContract& contract, const std::filesystem::path& root);

// The qualified name of the scoped item around the line, or of the one
// directly after it; none when there is neither. The first form takes a lookup built
// with ItemScope::ScopedOnly, once for all the lines of a file.
std::optional<std::string> enclosing_symbol(const ItemLookup& scoped_items, unsigned line);
std::optional<std::string> enclosing_symbol(const FileSymbols& file_items, unsigned line);

}  // namespace quorvane
