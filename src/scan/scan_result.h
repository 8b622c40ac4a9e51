// What the scan of a repository found: tags, malformed tags, unreadable files.
// Each record names its file by `path` and `name_on_disk` (platform/name_on_disk.h).
#pragma once

#include <string>
#include <vector>

#include "languages/languages.h"
#include "platform/name_on_disk.h"

namespace quorvane {

struct TagHit {
  std::string stage;
  std::string id;
  std::string path;
  unsigned line = 0;
  // As the scan found it from the file's name; placement reads it from here.
  FileLanguage language = {};
  NameOnDisk name_on_disk = {};
};
// The language rides in the padding after `line`: a report holds one record
// per tag, and carrying the language costs it nothing.
static_assert(sizeof(TagHit) == 3 * sizeof(std::string) + 8 + sizeof(NameOnDisk));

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
