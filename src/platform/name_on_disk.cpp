/*
 * Builds the path where a scanned file is read again, from its root and name.
 */
#include "platform/name_on_disk.h"

namespace quorvane {

std::filesystem::path file_on_disk(const std::filesystem::path& root, std::string_view path,
                                   const NameOnDisk& name) {
  return root / name_on_disk_or_path(path, name);
}

}  // namespace quorvane
