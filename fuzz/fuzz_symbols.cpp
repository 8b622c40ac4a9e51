// Any bytes as a source file for every grammar: the code item index is built
// or refused, never a crash; items have sane line ranges and names that can
// be written out.
//
// The first byte picks the grammar (its value modulo the number of rows of
// the language table that have one). Below 128 the rest
// is the file. From 128 up the rest describes a nested file, so that inputs
// of a few bytes reach the depths where a grammar's scanner runs out of room
// for its saved state (a few hundred levels of indentation, which take a
// file of a hundred kilobytes and more): see nested_text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "languages/grammars.h"
#include "languages/language_table.h"

namespace {

constexpr std::size_t kLevelsPerStep = 3;       // a depth byte asks for up to 765 levels
constexpr std::size_t kMaxNestedText = 1 << 18;  // bytes

std::string_view next_fragment(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view fragment = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return fragment;
}

// `spec` is a depth byte (times kLevelsPerStep levels), then an opening, a
// middle and a closing fragment separated by NUL bytes. The text is the
// opening fragment once per level, each time after one space more than the
// level before (so "if x:\n" and "k:\n" nest by indentation, "{" by
// brackets), then the middle, then the closing fragment once per level on
// the way back out. The depth is cut so that the text stays within
// kMaxNestedText.
std::string nested_text(std::string_view spec) {
  if (spec.empty()) return {};
  std::size_t depth = static_cast<unsigned char>(spec.front()) * kLevelsPerStep;
  spec.remove_prefix(1);
  const std::string_view open = next_fragment(spec);
  const std::string_view middle = next_fragment(spec);
  const std::string_view close = spec;
  const auto size_at = [&](std::size_t levels) {
    const std::size_t indentation = levels * (levels - 1) / 2;
    return (open.empty() ? 0 : indentation + levels * open.size()) + levels + middle.size() +
           (close.empty() ? 0 : indentation + levels * close.size());
  };
  while (depth > 0 && size_at(depth) > kMaxNestedText) --depth;
  std::string text;
  text.reserve(size_at(depth));
  // An empty fragment adds no indentation either: runs of spaces that lead
  // nowhere would only slow every run down.
  if (!open.empty()) {
    for (std::size_t level = 0; level < depth; ++level) text.append(level, ' ').append(open);
  }
  text.append(depth, ' ').append(middle);
  if (!close.empty()) {
    for (std::size_t level = depth; level-- > 0;) text.append(level, ' ').append(close);
  }
  return text;
}

// The grammars of the language table's rows, in table order.
const std::vector<quorvane::GrammarLanguage>& grammar_languages() {
  static const std::vector<quorvane::GrammarLanguage> grammars = [] {
    std::vector<quorvane::GrammarLanguage> found;
    for (const auto& language : quorvane::language_table()) {
      if (language.grammar) found.push_back(*language.grammar);
    }
    return found;
  }();
  return grammars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto language = grammar_languages()[data[0] % grammar_languages().size()];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string nested = data[0] >= 128 ? nested_text(rest) : std::string();
  const std::string_view text = data[0] >= 128 ? std::string_view(nested) : rest;
  auto symbols = quorvane::parse_symbols(text, language);
  if (!symbols) return 0;
  for (const auto& item : symbols->items) {
    if (item.start_line == 0 || item.end_line < item.start_line) std::abort();
    if (item.qualifier != quorvane::kNoScope && item.qualifier >= symbols->scopes.size()) std::abort();
    (void)quorvane::item_name(*symbols, item);
  }
  return 0;
}
