// A scanned file's name on disk, where reports show another text for it.
//
// Every record that names a scanned file carries its `path`, the text that
// reports show (a name that is not valid UTF-8 gets U+FFFD there), and its
// `name_on_disk`. Two files can share one path; their names on disk tell
// them apart.
#pragma once

#include <compare>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quorvane {

// The bytes below the repository root that name a file, held only where they
// differ from its path, which they do for hardly any file: every other record
// pays for a null pointer alone, and a report holds one record per tag.
class NameOnDisk {
 public:
  NameOnDisk() = default;
  explicit NameOnDisk(std::string bytes)
      : bytes_(std::make_unique<const std::string>(std::move(bytes))) {}
  NameOnDisk(const NameOnDisk& other) : bytes_(copy_of(other.bytes_)) {}
  NameOnDisk& operator=(const NameOnDisk& other) {
    if (this != &other) bytes_ = copy_of(other.bytes_);
    return *this;
  }
  NameOnDisk(NameOnDisk&&) noexcept = default;
  NameOnDisk& operator=(NameOnDisk&&) noexcept = default;
  ~NameOnDisk() = default;

  // Empty where the path is the name on disk.
  std::string_view bytes() const { return bytes_ ? std::string_view(*bytes_) : std::string_view(); }

  bool operator==(const NameOnDisk& other) const { return bytes() == other.bytes(); }
  std::strong_ordering operator<=>(const NameOnDisk& other) const {
    return bytes() <=> other.bytes();
  }

 private:
  using Bytes = std::unique_ptr<const std::string>;
  static Bytes copy_of(const Bytes& bytes) {
    return bytes ? std::make_unique<const std::string>(*bytes) : nullptr;
  }

  Bytes bytes_;
};

// The bytes that name the file below the root.
inline std::string_view name_on_disk_or_path(std::string_view path, const NameOnDisk& name) {
  return name.bytes().empty() ? path : name.bytes();
}

// Where a scanned file is read again: the root joined with its name on disk.
std::filesystem::path file_on_disk(const std::filesystem::path& root, std::string_view path,
                                   const NameOnDisk& name);

}  // namespace quorvane
