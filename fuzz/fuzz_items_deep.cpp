// Large and deep source files for every grammar: the code item index is built
// or refused, never a crash, a hang or a run out of memory; items pass the
// checks of items_fuzzing.h. Small files are fuzz_items's.
//
// The first byte picks the grammar (items_fuzzing.h). Below 128 the rest is
// the file, up to the length scripts/fuzz.sh allows (256 KiB). From 128 up
// the rest describes a nested file, so that inputs of a few bytes reach the
// depths no file of the corpus could: from 128 to 191 a file nested by
// indentation, deep enough for a grammar's scanner to run out of room for its
// saved state (a few hundred levels, which take a file of a hundred kilobytes
// and more); from 192 up a file nested without indentation, up to a million
// levels and 4 MiB, as deep as the parse stack and the item walk must
// survive. See nested_text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "items_fuzzing.h"
#include "languages/grammars.h"

namespace {

// Indented nesting: a depth byte asks for up to 765 levels.
constexpr std::size_t kIndentedLevelsPerStep = 3;
constexpr std::size_t kMaxIndentedText = 1 << 18;  // bytes
// Flat nesting: two depth bytes ask for up to 1,047,776 levels (see
// flat_levels).
constexpr std::size_t kFlatStepsPerDoubling = 3277;
constexpr std::size_t kMaxFlatText = 1 << 22;  // bytes

// Every doubling of the depth takes the same share of the two bytes' values,
// so that most flat inputs stay cheap: at a million levels a parse under the
// sanitizers takes up to a minute.
std::size_t flat_levels(std::size_t value) {
  const std::size_t doublings = value / kFlatStepsPerDoubling;
  const std::size_t rest = value % kFlatStepsPerDoubling;
  const std::size_t base = std::size_t{1} << doublings;
  return base + base * rest / kFlatStepsPerDoubling;
}

std::string_view next_fragment(std::string_view& rest) {
  const std::size_t end = rest.find('\0');
  const std::string_view fragment = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return fragment;
}

// `spec` is the depth, then an opening, a middle and a closing fragment
// separated by NUL bytes. Indented, the depth is one byte (times
// kIndentedLevelsPerStep levels) and the text is the opening fragment once
// per level, each time after one space more than the level before (so
// "if x:\n" and "k:\n" nest by indentation, "{" by brackets), then the
// middle, then the closing fragment once per level on the way back out.
// Flat, the depth is two bytes, high byte first (flat_levels of their
// value), and no fragment is indented. The depth is cut so that the text
// stays within the bound of its kind.
std::string nested_text(std::string_view spec, bool indented) {
  const std::size_t depth_bytes = indented ? 1 : 2;
  if (spec.size() < depth_bytes) return {};
  std::size_t depth = 0;
  for (std::size_t i = 0; i < depth_bytes; ++i) depth = depth * 256 + static_cast<unsigned char>(spec[i]);
  depth = indented ? depth * kIndentedLevelsPerStep : flat_levels(depth);
  const std::size_t max_text = indented ? kMaxIndentedText : kMaxFlatText;
  spec.remove_prefix(depth_bytes);
  const std::string_view open = next_fragment(spec);
  const std::string_view middle = next_fragment(spec);
  const std::string_view close = spec;
  const auto indentation_at = [&](std::size_t levels, std::string_view fragment) {
    return indented && !fragment.empty() ? levels * (levels - 1) / 2 : 0;
  };
  const auto size_at = [&](std::size_t levels) {
    return indentation_at(levels, open) + levels * open.size() + (indented ? levels : 0) +
           middle.size() + indentation_at(levels, close) + levels * close.size();
  };
  if (size_at(depth) > max_text) {
    // The largest depth that fits; size_at grows with the depth.
    std::size_t low = 0;
    std::size_t high = depth;
    while (low < high) {
      const std::size_t mid = low + (high - low + 1) / 2;
      if (size_at(mid) <= max_text) low = mid; else high = mid - 1;
    }
    depth = low;
  }
  std::string text;
  text.reserve(size_at(depth));
  // An empty fragment adds no indentation either: runs of spaces that lead
  // nowhere would only slow every run down.
  const auto indent = [&](std::size_t level, std::string_view fragment) {
    if (indented && !fragment.empty()) text.append(level, ' ');
  };
  for (std::size_t level = 0; level < depth; ++level) {
    indent(level, open);
    text.append(open);
  }
  if (indented) text.append(depth, ' ');
  text.append(middle);
  for (std::size_t level = depth; level-- > 0;) {
    indent(level, close);
    text.append(close);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto language = quorvane::fuzzing::grammar_of_first_byte(data[0]);
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string nested = data[0] >= 128 ? nested_text(rest, data[0] < 192) : std::string();
  const std::string_view text = data[0] >= 128 ? std::string_view(nested) : rest;
  // A fresh parser each time: the parse of a nested file costs far more.
  if (auto file_items = quorvane::parse_symbols(text, language)) {
    quorvane::fuzzing::check_items(*file_items);
  }
  return 0;
}
