#include "symbols_context.h"

#include <fstream>
#include <iterator>

namespace quorvane {
namespace {

constexpr std::string_view kSyntactic = "syntactic";

const Item* enclosing_candidate(const std::vector<Item>& items, unsigned line) {
  const Item* best = nullptr;
  for (const auto& item : items) {
    if (!item.scoped || item.start_line > line || line > item.end_line) continue;
    // On equal start lines the later item is the inner one.
    if (!best || item.start_line >= best->start_line) best = &item;
  }
  return best;
}

const Item* following_candidate(const std::vector<Item>& items, unsigned line) {
  const Item* best = nullptr;
  for (const auto& item : items) {
    if (!item.scoped || item.start_line <= line) continue;
    if (!best || item.start_line < best->start_line) best = &item;
  }
  return best;
}

// A following item still owns the line when only blank or trivia lines lie between.
bool only_filler_between(const FileSymbols& symbols, unsigned line, unsigned start) {
  for (unsigned between = line + 1; between < start; ++between) {
    if (!symbols.blank_lines.contains(between) && !symbols.trivia_lines.contains(between)) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

void resolve_file(ContextFile& file, const std::filesystem::path& root) {
  auto grammar = grammar_for_path(file.path);
  if (!grammar) return;
  auto text = read_text(root / file.path);
  if (!text) return;
  // A tree with syntax errors still names items well enough to serve here.
  auto symbols = parse_symbols(*text, *grammar);
  if (!symbols) return;
  file.resolution = kSyntactic;
  for (auto& tag : file.tags) tag.enclosing_symbol = enclosing_symbol(*symbols, tag.line);
}

}  // namespace

std::optional<std::string> enclosing_symbol(const FileSymbols& symbols, unsigned line) {
  const Item* enclosing = enclosing_candidate(symbols.items, line);
  const Item* following = following_candidate(symbols.items, line);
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
  return chosen->name;
}

void resolve_context_files(ChangeContract& contract, const std::filesystem::path& root) {
  for (auto& file : contract.context_files) resolve_file(file, root);
}

}  // namespace quorvane
