// Any text as quorvane.toml: the load ends in a manifest or a message, never
// in a crash. The text is written to a private temporary directory because
// loading reads the file from the repository root and resolves scan roots.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "manifest/manifest.h"
#include "manifest/manifest_records.h"

namespace {

// One directory for the whole run, removed when the fuzzer exits.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-manifest.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& repo_root() {
  static const TempDir root;
  return root.path();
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
