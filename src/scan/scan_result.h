// What the scan of a repository found: tags, malformed tags, unreadable files.
#pragma once

#include <string>
#include <vector>

#include "platform/raw_names.h"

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

struct ScanResult {
  std::vector<TagHit> tags;
  std::vector<MalformedTag> malformed;
  std::vector<UnreadableFile> unreadable;
  RawNames raw_names;
};

}  // namespace quorvane
