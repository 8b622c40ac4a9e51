#include "platform/read_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fmt/format.h>

#include "platform/file_descriptor.h"
#include "platform/os_error.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";

// A directory keeps the system's own wording, which reading one would give.
std::string not_regular_reason(mode_t mode) {
  if (S_ISDIR(mode)) return os_error_text(EISDIR);
  return "not a regular file";
}

}  // namespace

ReadOutcome FileReader::read(FileRef file) {
  size_ = 0;
  struct stat info {};
  if (file.look != Look::None) {
    const int follow = file.look == Look::FollowingLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::fstatat(file.dir_fd, file.path, &info, follow) != 0) {
      return refuse(ReadOutcome::NotRegular, os_error_text(errno));
    }
    if (S_ISLNK(info.st_mode)) return refuse(ReadOutcome::Link, "a symbolic link");
    if (!S_ISREG(info.st_mode)) return refuse(ReadOutcome::NotRegular, not_regular_reason(info.st_mode));
  }
  // Non-blocking, so that a FIFO swapped in after the look cannot hang the
  // open; whatever was swapped in is then read no further than the size the
  // look gave, which spares every looked-at file a second stat. A file that
  // gives no size is read to its end, so there what was opened is looked at.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                    (file.look == Look::FollowingLinks ? 0 : O_NOFOLLOW);
  const FileDescriptor fd(::openat(file.dir_fd, file.path, flags));
  if (fd.get() < 0) return refuse(ReadOutcome::Failed, os_error_text(errno));
  if (file.look == Look::None || info.st_size == 0) {
    if (::fstat(fd.get(), &info) != 0) return refuse(ReadOutcome::Failed, os_error_text(errno));
    if (!S_ISREG(info.st_mode)) return refuse(ReadOutcome::NotRegular, not_regular_reason(info.st_mode));
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > kMaxFileSize) {
    return refuse(ReadOutcome::Failed,
                  fmt::format("file is too large to read ({} bytes; the limit is {})", size, kMaxFileSize));
  }
  const ReadOutcome outcome = size == 0 ? read_unsized(fd.get()) : read_regular(fd.get(), size);
  if (outcome != ReadOutcome::Read) return outcome;
  if (!is_valid_utf8(text())) return refuse(ReadOutcome::Failed, std::string(kInvalidUtf8));
  return ReadOutcome::Read;
}

ReadOutcome FileReader::refuse(ReadOutcome outcome, std::string reason) {
  size_ = 0;
  error_ = std::move(reason);
  return outcome;
}

// The size fstat gave, read in as few calls as the system allows; a file
// that shrank meanwhile ends early, one that grew is cut at that size.
ReadOutcome FileReader::read_regular(int fd, std::uint64_t size) {
  const auto expected = static_cast<std::size_t>(size);
  if (!reserve(expected)) return refuse(ReadOutcome::Failed, os_error_text(ENOMEM));
  while (size_ < expected) {
    const ssize_t n = ::read(fd, data_.get() + size_, expected - size_);
    if (n > 0) {
      size_ += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return refuse(ReadOutcome::Failed, os_error_text(errno));
    }
  }
  return ReadOutcome::Read;
}

// A file that reports no size (those of /proc, and of some FUSE file systems,
// hold text all the same) is read until the system says it has ended, in a
// buffer that doubles as it fills, under the same bound as any other.
ReadOutcome FileReader::read_unsized(int fd) {
  constexpr std::size_t kFirstCapacity = 64 * 1024;
  constexpr auto kBound = static_cast<std::size_t>(kMaxFileSize);
  for (;;) {
    if (size_ == capacity_ && !reserve(std::min(std::max(kFirstCapacity, 2 * capacity_), kBound + 1))) {
      return refuse(ReadOutcome::Failed, os_error_text(ENOMEM));
    }
    const ssize_t n = ::read(fd, data_.get() + size_, capacity_ - size_);
    if (n > 0) {
      size_ += static_cast<std::size_t>(n);
      if (size_ > kBound) {
        return refuse(ReadOutcome::Failed,
                      fmt::format("file is too large to read (more than {} bytes)", kMaxFileSize));
      }
    } else if (n == 0) {
      return ReadOutcome::Read;
    } else if (errno != EINTR) {
      return refuse(ReadOutcome::Failed, os_error_text(errno));
    }
  }
}

// The buffer is never zero-filled: every file is read straight into it. What
// it holds of the file being read moves with it.
bool FileReader::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  std::unique_ptr<char[]> bigger(new (std::nothrow) char[capacity]);
  if (!bigger) return false;
  if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = capacity;
  return true;
}

}  // namespace quorvane
