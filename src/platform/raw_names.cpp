/*
 * Joins the root with a file's name on disk, or with its shown path when that is empty.
 */
#include "platform/raw_names.h"

namespace quorvane {

std::filesystem::path file_on_disk(const std::filesystem::path& root, std::string_view path,
                                   const NameOnDisk& name) {
  return root / name_on_disk_or_path(path, name);
}

}  // namespace quorvane
