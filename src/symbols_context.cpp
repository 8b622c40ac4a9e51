/*
 * For each context file of a change contract, fills in the name of the item around each tag. One
 * parser and one file reader are shared across all the files.
 */
#include "symbols_context.h"

#include "item_lookup.h"
#include "read_file.h"

namespace quorvane {
namespace {

constexpr std::string_view kSyntactic = "syntactic";

void resolve_file(ContextFile& file, const std::filesystem::path& root, const RawNames& raw_names,
                  SymbolParser& parser, FileReader& reader) {
  auto grammar = grammar_for_path(file.path);
  // A file that has no grammar, fails to read or does not parse keeps its resolution and every
  // enclosing symbol unset.
  if (!grammar) return;
  if (reader.read(file_on_disk(root, file.path, raw_names)) != ReadOutcome::Read) return;
  // A tree with syntax errors still names items well enough to serve here.
  auto symbols = parser.parse(reader.text(), *grammar);
  if (!symbols) return;
  file.resolution = kSyntactic;
  for (auto& tag : file.tags) tag.enclosing_symbol = enclosing_symbol(*symbols, tag.line);
}

}  // namespace

std::optional<std::string> enclosing_symbol(const FileSymbols& symbols, unsigned line) {
  const Item* enclosing = enclosing_candidate(symbols.items, line, ItemScope::ScopedOnly);
  const Item* following = following_candidate(symbols.items, line, ItemScope::ScopedOnly);
  if (following && !only_filler_between(symbols, line, following->start_line)) {
    following = nullptr;
  }
  const Item* chosen = enclosing;
  if (!enclosing) {
    chosen = following;
  } else if (following && following->start_line <= enclosing->end_line) {
    chosen = following;
  }
  if (!chosen) return std::nullopt;
  return item_name(symbols, *chosen);
}

void resolve_context_files(ChangeContract& contract, const std::filesystem::path& root,
                           const RawNames& raw_names) {
  SymbolParser parser;
  FileReader reader;
  for (auto& file : contract.context_files) resolve_file(file, root, raw_names, parser, reader);
}

}  // namespace quorvane
