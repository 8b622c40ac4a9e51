#include "platform/raw_names.h"

namespace quorvane {

std::filesystem::path file_on_disk(const std::filesystem::path& root, const std::string& path,
                                   const RawNames& raw_names) {
  const auto raw = raw_names.find(path);
  return root / (raw == raw_names.end() ? path : raw->second);
}

}  // namespace quorvane
