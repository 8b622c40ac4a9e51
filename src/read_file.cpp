#include "read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "unicode.h"

namespace quorvane {

// Plain reads, because a stream buffer throws on a read error (reading a
// directory, for one).
std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[65536];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  if (!is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace quorvane
