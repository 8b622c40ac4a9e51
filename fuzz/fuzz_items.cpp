// Small source files of every grammar, parsed as the program parses a
// repository's files: one after the other with one ItemParser, which switches
// grammars as the inputs come. The code item index is built or refused, never
// a crash; items pass the checks of items_fuzzing.h. Large and deep files are
// fuzz_items_deep's.
//
// The first byte picks the grammar (items_fuzzing.h); the rest is the file.
// fuzz_items_seeds writes each grammar's sample of the tests as a seed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/item_parser.h"
#include "items_fuzzing.h"
#include "languages/grammars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static quorvane::ItemParser parser;
  const auto language = quorvane::fuzzing::grammar_of_first_byte(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (auto file_items = parser.parse(text, quorvane::rules_for(language))) {
    quorvane::fuzzing::check_items(*file_items);
  }
  return 0;
}
