// Reading a patch as git prints it: one record per file, with the runs of
// lines each hunk changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diff/line_set.h"

namespace quorvane {

// One run of changed lines: the old lines old_first.. (old_count of them)
// gave way to the new lines new_first.. (new_count of them). A run that only
// adds lines adds them before old line old_first.
struct LineRun {
  std::uint64_t old_first = 0;
  std::uint64_t old_count = 0;
  std::uint64_t new_first = 0;
  std::uint64_t new_count = 0;
};

// One file's entry of a patch. Paths are from the top of the work tree, in
// the bytes git has for them.
struct FilePatch {
  std::optional<std::string> old_path;  // none for a new file
  std::optional<std::string> new_path;  // none for a deleted file
  bool new_side_read = false;           // a "+++ " line has named the new side
  bool binary = false;                  // git printed no lines, only that it differs
  std::vector<LineRun> runs;
};

// Reads a patch as it arrives, in pieces of any size, into one record per
// file.
class PatchReader {
 public:
  void feed(std::string_view piece);
  std::vector<FilePatch> finish();

 private:
  // The lines a hunk header announces. Inside a hunk every line is content, so
  // an added line whose own text begins with "++ " is not taken for a file header.
  struct HunkLines {
    std::uint64_t old_left = 0;
    std::uint64_t new_left = 0;
    bool open() const { return old_left > 0 || new_left > 0; }
  };

  void read_line(std::string_view line);
  bool read_hunk_line(std::string_view line);
  void read_header(std::string_view line);
  void start_file();
  void add_new_line();
  void add_old_line();
  void close_run();

  std::vector<FilePatch> files_;
  FilePatch file_;
  HunkLines hunk_;
  std::optional<LineRun> run_;
  std::uint64_t old_next_ = 0;  // the old line the next removed line is
  std::uint64_t new_next_ = 0;  // the new line the next added line is
  std::string partial_;         // a line not yet ended by the pieces so far
};

// The new lines of a file's runs.
LineSet new_lines(const FilePatch& file);

}  // namespace quorvane
