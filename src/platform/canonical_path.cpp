#include "platform/canonical_path.h"

#include <algorithm>
#include <system_error>

namespace quorvane {

namespace fs = std::filesystem;

std::optional<fs::path> canonical_below(const fs::path& base, std::string_view relative) {
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  std::error_code ec;
  fs::path canonical = fs::canonical(base / relative, ec);
  if (ec) return std::nullopt;
  return canonical;
}

bool lies_inside(const fs::path& path, const fs::path& root) {
  auto [root_end, unused] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

}  // namespace quorvane
