// Any bytes as a source file for every grammar: the code item index is built
// or refused, never a crash; items have sane line ranges and names that can
// be written out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the grammar; the rest is the file.
  const auto language = static_cast<quorvane::GrammarLanguage>(data[0] % 10);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto symbols = quorvane::parse_symbols(text, language);
  if (!symbols) return 0;
  for (const auto& item : symbols->items) {
    if (item.start_line == 0 || item.end_line < item.start_line) std::abort();
    if (item.qualifier != quorvane::kNoScope && item.qualifier >= symbols->scopes.size()) std::abort();
    (void)quorvane::item_name(*symbols, item);
  }
  return 0;
}
