/*
 * Walks a directory tree depth first, one event per call to next(): first the base, then each
 * entry below it, with errors reported as events rather than ending the walk. A directory entry is
 * only recorded as pending, and the following call opens it and pushes a Level, so a directory is
 * always reported before its contents. Entries below the base are typed without following links.
 * When the stack would hold too many open handles, the outermost open levels are read to their end
 * into buffers and closed.
 */
#include "platform/walk.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>

#include "platform/os_error.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

// Open DIR handles the stack may hold at once, so a deep tree cannot exhaust descriptors.
constexpr std::size_t kMaxOpenDirectories = 32;

EntryKind kind_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISLNK(mode)) return EntryKind::Symlink;
  return EntryKind::Other;
}

EntryKind kind_of_type(unsigned char type) {
  switch (type) {
    case DT_DIR:
      return EntryKind::Directory;
    case DT_REG:
      return EntryKind::File;
    case DT_LNK:
      return EntryKind::Symlink;
    default:
      return EntryKind::Other;
  }
}

bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// readdir's next entry other than "." and ".."; nullptr at the end or on an
// error, which `error` then holds.
dirent* read_next(DIR* dir, int& error) {
  while (true) {
    // readdir returns nullptr both at the end and on an error, and only errno tells the two apart:
    // 0 means the end.
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error = errno;
      return nullptr;
    }
    if (!is_dot_or_dot_dot(entry->d_name)) return entry;
  }
}

}  // namespace

std::string WalkError::message() const {
  if (!path) return os_error_text(code);
  // The path stays on the message's one line, as reports show it.
  return fmt::format("IO error for operation on {}: {}", one_line(to_valid_utf8(path->native())),
                     os_error_text(code));
}

DirectoryWalker::DirectoryWalker(std::filesystem::path base) : base_(std::move(base)) {}

DirectoryWalker::~DirectoryWalker() {
  while (!stack_.empty()) pop_level();
}

// A pending directory is opened before anything else is read, so its entries come next. If it
// cannot be opened, that error is the event and the walk goes on in its parent.
std::optional<WalkEvent> DirectoryWalker::next() {
  if (!started_) return start();
  if (pending_) {
    if (auto error = open_pending()) return WalkEvent{std::move(*error)};
  }
  while (!stack_.empty()) {
    if (auto event = read_entry(stack_.back())) return event;
    pop_level();
  }
  return std::nullopt;
}

WalkEvent DirectoryWalker::start() {
  started_ = true;
  // The base is looked at through a link, so a linked base directory is entered.
  struct stat info {};
  // With nothing pending after a failed stat, the next call ends the walk.
  if (::stat(base_.c_str(), &info) != 0) return WalkError{base_, errno};
  EntryKind kind = kind_of_mode(info.st_mode);
  if (kind == EntryKind::Directory) {
    pending_ = Pending{base_, 0};
  } else if (::lstat(base_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // Only a link to a directory is looked through; any other is a link.
    kind = EntryKind::Symlink;
  }
  return WalkEntry{base_, kind, 0};
}

std::optional<WalkError> DirectoryWalker::open_pending() {
  // Taken out first, so a failed open leaves nothing pending.
  Pending pending = std::move(*pending_);
  pending_.reset();
  DIR* dir = ::opendir(pending.path.c_str());
  if (dir == nullptr) return WalkError{std::move(pending.path), errno};
  limit_open_directories();
  stack_.push_back(Level{std::move(pending.path), pending.depth, dir, {}, 0, 0});
  return std::nullopt;
}

// Called before the new level is pushed. With 32 handles open, the outermost one is read to its
// end and closed, leaving 31 plus the new one.
void DirectoryWalker::limit_open_directories() {
  std::size_t open = 0;
  for (const Level& level : stack_) open += level.dir != nullptr ? 1 : 0;
  for (Level& level : stack_) {
    if (open < kMaxOpenDirectories) return;
    if (level.dir == nullptr) continue;
    int error = 0;
    while (dirent* entry = read_next(level.dir, error)) {
      level.buffered.push_back(RawEntry{entry->d_name, entry->d_type});
    }
    // Kept to be reported after the buffered names, where a direct read would have hit it.
    level.buffered_error = error;
    ::closedir(level.dir);
    level.dir = nullptr;
    --open;
  }
}

std::optional<WalkEvent> DirectoryWalker::read_entry(Level& level) {
  std::string name;
  unsigned char type = DT_UNKNOWN;
  int error = 0;
  if (level.dir != nullptr) {
    dirent* entry = read_next(level.dir, error);
    if (entry == nullptr) {
      if (error == 0) return std::nullopt;
      // A directory that failed mid-read is given up; the walk goes on above it.
      ::closedir(level.dir);
      level.dir = nullptr;
      return WalkEvent{WalkError{level.path, error}};
    }
    name = entry->d_name;
    type = entry->d_type;
  } else if (level.next_buffered < level.buffered.size()) {
    RawEntry& raw = level.buffered[level.next_buffered++];
    name = std::move(raw.name);
    type = raw.type;
  } else {
    if (level.buffered_error == 0) return std::nullopt;
    const int buffered_error = level.buffered_error;
    // Cleared so the error is reported once; the next call finds this level empty and next() pops
    // it.
    level.buffered_error = 0;
    return WalkEvent{WalkError{level.path, buffered_error}};
  }

  std::filesystem::path path = level.path / name;
  EntryKind kind = kind_of_type(type);
  // lstat, so a link here is a Symlink and is never entered.
  if (type == DT_UNKNOWN) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return WalkEvent{WalkError{std::move(path), errno}};
    kind = kind_of_mode(info.st_mode);
  }
  const std::size_t depth = level.depth + 1;
  if (kind == EntryKind::Directory) pending_ = Pending{path, depth};
  return WalkEvent{WalkEntry{std::move(path), kind, depth}};
}

void DirectoryWalker::pop_level() {
  // A buffered level's handle was already closed.
  if (stack_.back().dir != nullptr) ::closedir(stack_.back().dir);
  stack_.pop_back();
}

}  // namespace quorvane
