// Any text as the output of `git diff --unified=0`: parsing never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "diff/changed_lines.h"
#include "manifest/requirement_titles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view diff(reinterpret_cast<const char*>(data), size);
  (void)quorvane::parse_unified_diff(diff);
  (void)quorvane::parse_requirement_titles(diff);
  return 0;
}
