/*
 * Gives each tag in a change contract's context files the qualified name of the scoped item it
 * sits in or directly above. One parser and one file reader serve every file. A file with a
 * grammar is read by its name on disk and parsed, even if the tree has syntax errors. The file is
 * then marked syntactic, and one ScopedOnly lookup answers every tag's line.
 */
#include "trace/enclosing_items.h"

#include "index/item_lookup.h"
#include "index/item_parser.h"
#include "languages/grammars.h"
#include "platform/name_on_disk.h"
#include "platform/read_file.h"

namespace quorvane {
namespace {

constexpr std::string_view kSyntactic = "syntactic";

void resolve_file(ContextFile& file, const std::filesystem::path& root, ItemParser& parser,
                  FileReader& reader) {
  const std::optional<GrammarLanguage> grammar = file.language.grammar;
  if (!grammar) return;
  if (reader.read(file_on_disk(root, file.path, file.name_on_disk)) != ReadOutcome::Read) return;
  // A tree with syntax errors still names items well enough to serve here.
  auto file_items = parser.parse(reader.text(), rules_for(*grammar));
  if (!file_items) return;
  // Set only after a tree exists, so a file left early keeps the resolution it already had.
  file.resolution = kSyntactic;
  const ItemLookup scoped_items(*file_items, ItemScope::ScopedOnly);
  for (auto& tag : file.tags) tag.enclosing_symbol = enclosing_symbol(scoped_items, tag.line);
}

}  // namespace

std::optional<std::string> enclosing_symbol(const ItemLookup& scoped_items, unsigned line) {
  const Item* enclosing = scoped_items.enclosing(line);
  const Item* following = scoped_items.directly_following(line);
  const Item* chosen = enclosing;
  if (!enclosing) {
    chosen = following;
  } else if (following && following->start_line <= enclosing->end_line) {
    chosen = following;
  }
  if (!chosen) return std::nullopt;
  return item_name(scoped_items.file_items(), *chosen);
}

std::optional<std::string> enclosing_symbol(const FileSymbols& file_items, unsigned line) {
  return enclosing_symbol(ItemLookup(file_items, ItemScope::ScopedOnly), line);
}

void resolve_context_files(ChangeContract& contract, const std::filesystem::path& root) {
  ItemParser parser;
  FileReader reader;
  for (auto& file : contract.context_files) resolve_file(file, root, parser, reader);
}

}  // namespace quorvane
