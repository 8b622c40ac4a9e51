// Depth-first directory walker: each directory before its contents, entries
// in the file system's order, symbolic links below the base never followed.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorvane {

enum class EntryKind : std::uint8_t { Directory, File, Symlink, Other };

struct WalkEntry {
  std::filesystem::path path;  // the base joined with the names below it
  EntryKind kind = EntryKind::Other;
  std::size_t depth = 0;  // 0 for the base
};

struct WalkError {
  std::optional<std::filesystem::path> path;  // the path concerned, when there is one
  int code = 0;                               // the system's error number

  // "IO error for operation on {path}: {description} (os error {code})", or
  // the description alone when no path is concerned.
  std::string message() const;
};

using WalkEvent = std::variant<WalkEntry, WalkError>;

class DirectoryWalker {
 public:
  explicit DirectoryWalker(std::filesystem::path base);
  ~DirectoryWalker();
  DirectoryWalker(const DirectoryWalker&) = delete;
  DirectoryWalker& operator=(const DirectoryWalker&) = delete;

  // The next entry or error; none once the walk is over. An error does not
  // end the walk: the next call goes on with the next entry.
  std::optional<WalkEvent> next();

  // Keeps the walk out of the directory that `next` has just yielded.
  void skip_current_directory() { pending_.reset(); }

 private:
  struct RawEntry {
    std::string name;
    unsigned char type = DT_UNKNOWN;
  };
  // One open directory; once too many are open the oldest are read ahead
  // into `buffered` and closed, so a deep tree cannot exhaust descriptors.
  struct Level {
    std::filesystem::path path;
    std::size_t depth = 0;
    DIR* dir = nullptr;
    std::vector<RawEntry> buffered;
    std::size_t next_buffered = 0;
    int buffered_error = 0;
  };
  struct Pending {
    std::filesystem::path path;
    std::size_t depth = 0;
  };

  WalkEvent start();
  std::optional<WalkError> open_pending();
  void limit_open_directories();
  std::optional<WalkEvent> read_entry(Level& level);
  void pop_level();

  std::filesystem::path base_;
  bool started_ = false;
  std::optional<Pending> pending_;
  std::vector<Level> stack_;
};

}  // namespace quorvane
