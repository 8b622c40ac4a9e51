// Temporary directory trees for the walker and scanner tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace quorvane::testing_support {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-XXXXXX").string();
    root_ = std::filesystem::canonical(mkdtemp(pattern.data()));
  }
  ~TempTree() {
    std::error_code ignored;
    restore_permissions(root_);
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Writes `content` to the relative path, creating its directories.
  std::filesystem::path write(std::string_view relative, std::string_view content = "") const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path mkdir(std::string_view relative) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path);
    return path;
  }

  void symlink(std::string_view target, std::string_view relative) const {
    std::filesystem::create_symlink(target, root_ / relative);
  }

 private:
  static void restore_permissions(const std::filesystem::path& dir) {
    std::error_code ignored;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
  }

  std::filesystem::path root_;
};

// Permission bits do not stop the superuser (nor a process that holds
// CAP_DAC_OVERRIDE or CAP_DAC_READ_SEARCH), so tests of unreadable entries
// ask the kernel: they run only where a file of mode 000 cannot be opened.
// The test suite runs them as root with those capabilities dropped.
inline bool permissions_apply() {
  char path[] = "/tmp/quorvane-permissions.XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return false;
  ::close(fd);
  ::chmod(path, 0);
  const int probe = ::open(path, O_RDONLY);
  if (probe >= 0) ::close(probe);
  ::unlink(path);
  return probe < 0;
}

}  // namespace quorvane::testing_support
