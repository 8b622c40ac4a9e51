// What the scan of a repository found: tags, malformed tags, unreadable files.
// Each record names its file by `path` and `name_on_disk` (platform/raw_names.h).
#pragma once

#include <string>
#include <vector>

namespace quorvane {

struct TagHit {
  std::string stage;
  std::string id;
  std::string path;
  unsigned line = 0;
  std::string name_on_disk = {};
};

struct MalformedTag {
  std::string path;
  unsigned line = 0;
  std::string name_on_disk = {};
};

struct UnreadableFile {
  std::string path;
  std::string message;
  std::string name_on_disk = {};
};

struct ScanResult {
  std::vector<TagHit> tags;
  std::vector<MalformedTag> malformed;
  std::vector<UnreadableFile> unreadable;
};

}  // namespace quorvane
