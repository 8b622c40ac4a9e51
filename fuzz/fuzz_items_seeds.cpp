// Writes the seeds of fuzz_items into the directory it is given: one file per
// row of the language table that has a grammar and a sample in
// tests/support/language_samples.h, the sample's text after the first byte
// that picks the row's grammar. A new language's sample thus seeds the fuzzer
// with no list of its own here; scripts/fuzz.sh runs this before fuzz_items.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "items_fuzzing.h"
#include "support/language_samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  for (const quorvane::Language& language : quorvane::language_table()) {
    const auto* sample = quorvane::testing::sample_of(language.name);
    if (!language.grammar || !sample) continue;
    std::ofstream seed(directory / language.name, std::ios::binary);
    seed.put(static_cast<char>(quorvane::fuzzing::first_byte_of(*language.grammar)));
    seed.write(sample->text.data(), static_cast<std::streamsize>(sample->text.size()));
    if (!seed) {
      std::fprintf(stderr, "%s: cannot write the seed of %s\n", argv[0],
                   std::string(language.name).c_str());
      return 1;
    }
  }
  return 0;
}
