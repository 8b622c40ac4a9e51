// Any text as quorvane.toml: the load ends in a manifest or a message, never
// in a crash. The text is written to a private temporary directory because
// loading reads the file from the repository root and resolves scan roots.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "manifest.h"
#include "manifest_records.h"

namespace {

const std::filesystem::path& repo_root() {
  static const std::filesystem::path root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-manifest.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)quorvane::read_raw_manifest(text);
  std::FILE* file = std::fopen((repo_root() / "quorvane.toml").c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  auto manifest = quorvane::load_manifest(repo_root());
  if (!manifest.ok() && manifest.error().rfind("manifest_error: ", 0) != 0) std::abort();
  return 0;
}
