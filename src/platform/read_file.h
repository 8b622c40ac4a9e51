// Reading a whole file as UTF-8 text: the one reader behind every file the
// program reads (the manifest, the scanned files, and the files that are read
// again to judge placement and to name enclosing items).
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace quorvane {

// The largest file read whole. Syntax trees address their text with 32-bit
// byte offsets, so a longer file could never be parsed; refusing it on the
// size that fstat reports also keeps a sparse or runaway file (a terabyte of
// holes) from being allocated at all.
inline constexpr std::uint64_t kMaxFileSize = std::numeric_limits<std::uint32_t>::max();

// How the reader looks at what a path names before it opens it. Opening is
// not harmless for every kind of file, even without blocking: opening a FIFO
// releases a writer that waits for a reader, whose next write after our close
// kills it with SIGPIPE; opening a device runs its driver (a serial line
// raises its modem lines, a watchdog is armed, a tape rewinds on the close).
// So only a path already seen to be a regular file is opened.
enum class Look : std::uint8_t {
  // A stat through links.
  FollowingLinks,
  // A stat of the path itself: a link there is reported, never opened, and
  // a regular file is opened without following links.
  NotFollowingLinks,
  // None: the caller has seen a regular file here (the walk, which follows
  // no link). It is opened without following links and looked at through
  // its descriptor.
  None,
};

// A file to read: a path relative to a directory descriptor (AT_FDCWD for the
// working directory), so the kernel resolves only the part below it.
struct FileRef {
  int dir_fd = AT_FDCWD;
  const char* path = "";
  Look look = Look::FollowingLinks;
};

enum class ReadOutcome : std::uint8_t {
  Read,        // text() holds the whole file, valid UTF-8
  NotRegular,  // no regular file there (or its metadata cannot be read); never opened
  Link,        // a symbolic link where the look was at the path itself; never opened
  Failed,      // open, read, size, memory or UTF-8 failure
};

// Reads files into one buffer that the next read reuses. Only regular files
// are opened, never in a way that can block or take a terminal; each is read
// once, at the size its stat gave, or to its end when that gives no size, and
// a file over `kMaxFileSize` or one whose buffer cannot be allocated is a
// failure, never an exception.
class FileReader {
 public:
  ReadOutcome read(FileRef file);
  ReadOutcome read(const std::filesystem::path& path) { return read(FileRef{AT_FDCWD, path.c_str()}); }

  // The text of the last successful read.
  std::string_view text() const { return {data_.get(), size_}; }
  // Why the last read gave no text: the system's error text, or a reason of
  // the reader's own.
  const std::string& error() const { return error_; }

 private:
  ReadOutcome refuse(ReadOutcome outcome, std::string reason);
  ReadOutcome read_regular(int fd, std::uint64_t size);
  ReadOutcome read_unsized(int fd);
  bool reserve(std::size_t capacity);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::string error_;
};

}  // namespace quorvane
