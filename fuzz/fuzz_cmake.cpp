// Any bytes as a CMake file: the reader always yields a well-formed tree whose
// byte ranges nest inside the text and whose children come in source order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "index/cmake_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const quorvane::CMakeTree tree = quorvane::parse_cmake(text);
  if (tree.nodes.empty() || tree.root().kind != "source_file") std::abort();
  for (const auto& node : tree.nodes) {
    if (node.start_byte > node.end_byte || node.end_byte > size) std::abort();
    std::uint32_t previous_end = node.start_byte;
    for (std::uint32_t child : node.children) {
      if (child >= tree.nodes.size()) std::abort();
      const auto& c = tree.nodes[child];
      if (c.start_byte < previous_end || c.end_byte > node.end_byte) std::abort();
      previous_end = c.end_byte;
    }
  }
  return 0;
}
