// What the scan of a repository found: tags, malformed tags, unreadable files.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace quorvane {

struct TagHit {
  std::string stage;
  std::string id;
  std::string path;
  unsigned line = 0;
};

struct MalformedTag {
  std::string path;
  unsigned line = 0;
};

struct UnreadableFile {
  std::string path;
  std::string message;
};

// The names on disk of the read files whose relative path differs from them
// (a name that is not valid UTF-8 is shown with U+FFFD): path -> raw bytes.
using RawNames = std::unordered_map<std::string, std::string>;

struct ScanResult {
  std::vector<TagHit> tags;
  std::vector<MalformedTag> malformed;
  std::vector<UnreadableFile> unreadable;
  RawNames raw_names;
};

}  // namespace quorvane
