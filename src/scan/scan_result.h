// What the scan of a repository found: tags, malformed tags, unreadable files.
// Each record names its file by `path` and `name_on_disk` (platform/name_on_disk.h).
#pragma once

#include <string>
#include <vector>

#include "platform/name_on_disk.h"

namespace quorvane {

struct TagHit {
  std::string stage;
  std::string id;
  std::string path;
  unsigned line = 0;
  NameOnDisk name_on_disk = {};
};

struct MalformedTag {
  std::string path;
  unsigned line = 0;
  NameOnDisk name_on_disk = {};
};

struct UnreadableFile {
  std::string path;
  std::string message;
  NameOnDisk name_on_disk = {};
};

struct ScanResult {
  std::vector<TagHit> tags;
  std::vector<MalformedTag> malformed;
  std::vector<UnreadableFile> unreadable;
};

}  // namespace quorvane
