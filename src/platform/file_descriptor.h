// FileDescriptor: the one owner of an open file, directory or pipe descriptor.
#pragma once

#include <unistd.h>

namespace quorvane {

// A descriptor closed when it goes out of scope or is reset; -1 holds none.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { reset(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes the descriptor held, if any, and takes `fd` in its place.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

}  // namespace quorvane
