// Any bytes as the text of a file in any scan language: comment scanning and
// tag extraction never crash, and every record points at a line of the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "languages/language_table.h"
#include "scan/scan_result.h"
#include "scan/scan_tags.h"

namespace {

// The table's rows use every ScanLanguage from 0 up to their largest.
std::size_t scan_language_count() {
  std::size_t count = 0;
  for (const auto& language : quorvane::language_table()) {
    count = std::max(count, static_cast<std::size_t>(language.scan) + 1);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the language; the rest is the file.
  const auto language = static_cast<quorvane::ScanLanguage>(data[0] % scan_language_count());
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  static const quorvane::StageSet stages{"doc", "impl", "unit", "int", "review"};
  quorvane::ScanResult result;
  quorvane::extract_tags(text, language, "fuzz/file", stages, result);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  for (const auto& tag : result.tags) {
    if (tag.line == 0 || tag.line > lines || !stages.contains(tag.stage)) std::abort();
    if (!quorvane::is_requirement_id(tag.id)) std::abort();
  }
  for (const auto& bad : result.malformed) {
    if (bad.line == 0 || bad.line > lines) std::abort();
  }
  return 0;
}
