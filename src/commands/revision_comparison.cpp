#include "commands/revision_comparison.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "manifest/manifest.h"
#include "manifest/requirement_titles.h"
#include "platform/read_file.h"
#include "platform/unicode.h"

namespace quorvane {

LineSet::LineSet(std::initializer_list<std::uint64_t> lines) {
  for (const std::uint64_t line : lines) insert(line, line);
}

void LineSet::insert(std::uint64_t first, std::uint64_t last) {
  first = std::max<std::uint64_t>(first, 1);
  if (first > last) return;
  // A diff names its lines in order, so most runs go at the end.
  if (runs_.empty() || first - 1 > runs_.back().second) {
    runs_.emplace_back(first, last);
    return;
  }
  // The first run that ends at or next to `first`, and every run from there
  // that starts at or next to `last`, become one.
  auto from = std::lower_bound(
      runs_.begin(), runs_.end(), first,
      [](const Run& run, std::uint64_t line) { return run.second < line - 1; });
  auto to = from;
  while (to != runs_.end() && to->first - 1 <= last) {
    first = std::min(first, to->first);
    last = std::max(last, to->second);
    ++to;
  }
  if (from == to) {
    runs_.insert(from, Run{first, last});
    return;
  }
  *from = Run{first, last};
  runs_.erase(from + 1, to);
}

bool LineSet::contains(std::uint64_t line) const {
  auto after = std::upper_bound(runs_.begin(), runs_.end(), line,
                                [](std::uint64_t l, const Run& run) { return l < run.first; });
  return after != runs_.begin() && line <= std::prev(after)->second;
}

namespace {

// A hunk header's decimal number; 0 when the text is not one.
std::uint64_t hunk_number(std::string_view number) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return 0;
  return value;
}

std::uint64_t hunk_new_start(std::string_view line) {
  const std::size_t plus = line.find('+');
  std::string_view rest = line.substr(plus + 1);
  const std::size_t word_start = rest.find_first_not_of(" \t");
  if (word_start == std::string_view::npos) return 0;
  rest = rest.substr(word_start);
  const std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
  return hunk_number(word.substr(0, word.find(',')));
}

// One side of a hunk header ("-4,2" is 4 and 2, "+7" is 7 and 1); nothing
// when the side is missing.
struct HunkSide {
  std::uint64_t start = 0;
  std::uint64_t count = 0;
};

std::optional<HunkSide> hunk_side(std::string_view line, char sign) {
  const std::size_t at = line.find(sign == '+' ? " +" : " -");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view word = line.substr(at + 2);
  word = word.substr(0, word.find_first_of(" \t"));
  const std::size_t comma = word.find(',');
  if (comma == std::string_view::npos) return HunkSide{hunk_number(word), 1};
  return HunkSide{hunk_number(word.substr(0, comma)), hunk_number(word.substr(comma + 1))};
}

// The lines a hunk header announces. Inside a hunk every line is content, so
// an added line whose own text begins with "++ " is not taken for a file header.
struct HunkLines {
  std::uint64_t old_left = 0;
  std::uint64_t new_left = 0;
  bool open() const { return old_left > 0 || new_left > 0; }
};

void count_down(std::uint64_t& left) {
  if (left > 0) --left;
}

int octal_digit(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

// The length of git's C-style quoted string at the start of `text`
// ("caf\303\251.md" with its quotes), and its bytes; nothing when the text
// does not start with a well-formed one.
std::optional<std::pair<std::size_t, std::string>> quoted_prefix(std::string_view text) {
  if (text.size() < 2 || text.front() != '"') return std::nullopt;
  std::string out;
  std::size_t i = 1;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') return std::pair{i + 1, std::move(out)};
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return std::nullopt;
    const char e = text[i + 1];
    static constexpr std::array<std::pair<char, char>, 9> kEscapes = {{{'a', '\a'}, {'b', '\b'},
        {'t', '\t'}, {'n', '\n'}, {'v', '\v'}, {'f', '\f'}, {'r', '\r'}, {'"', '"'},
        {'\\', '\\'}}};
    bool simple = false;
    for (const auto& [name, value] : kEscapes) {
      if (e == name) {
        out += value;
        simple = true;
      }
    }
    if (simple) {
      i += 2;
      continue;
    }
    if (i + 3 >= text.size()) return std::nullopt;
    const int d1 = octal_digit(text[i + 1]), d2 = octal_digit(text[i + 2]),
              d3 = octal_digit(text[i + 3]);
    if (d1 < 0 || d2 < 0 || d3 < 0 || d1 > 3) return std::nullopt;
    out += static_cast<char>(d1 * 64 + d2 * 8 + d3);
    i += 4;
  }
  return std::nullopt;
}

// A name as git writes it in a header line, quoted or not, its bytes as they
// are on disk; nothing when the quoting is broken.
std::optional<std::string> header_name(std::string_view name) {
  // git ends a name that holds a space with a tab in "---" and "+++" lines.
  if (name.ends_with('\t')) name.remove_suffix(1);
  if (!name.starts_with('"')) return std::string(name);
  auto quoted = quoted_prefix(name);
  if (!quoted || quoted->first != name.size()) return std::nullopt;
  return std::move(quoted->second);
}

// The path after a side's prefix ("a/" or "b/"); nothing for /dev/null,
// another prefix or broken quoting.
std::optional<std::string> side_path(std::string_view name, std::string_view prefix) {
  auto path = header_name(name);
  if (!path || !path->starts_with(prefix)) return std::nullopt;
  return path->substr(prefix.size());
}

// The two names of a "diff --git a/X b/Y" line, when they can be told apart:
// both quoted, or the same name twice, as git writes every entry that is not
// a rename.
std::optional<std::pair<std::string, std::string>> git_header_names(std::string_view names) {
  if (names.starts_with('"')) {
    auto left = quoted_prefix(names);
    if (!left || left->first >= names.size() || names[left->first] != ' ') return std::nullopt;
    auto right = quoted_prefix(names.substr(left->first + 1));
    if (!right || left->first + 1 + right->first != names.size()) return std::nullopt;
    if (!left->second.starts_with("a/") || !right->second.starts_with("b/")) return std::nullopt;
    return std::pair{left->second.substr(2), right->second.substr(2)};
  }
  if (names.size() < 5 || names.size() % 2 == 0) return std::nullopt;
  const std::size_t half = (names.size() - 1) / 2;
  const std::string_view left = names.substr(0, half);
  const std::string_view right = names.substr(half + 1);
  if (names[half] != ' ' || !left.starts_with("a/") || !right.starts_with("b/") ||
      left.substr(2) != right.substr(2)) {
    return std::nullopt;
  }
  return std::pair{std::string(left.substr(2)), std::string(right.substr(2))};
}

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

void PatchReader::feed(std::string_view piece) {
  while (!piece.empty()) {
    const std::size_t end = piece.find('\n');
    if (end == std::string_view::npos) {
      partial_.append(piece);
      return;
    }
    if (partial_.empty()) {
      read_line(piece.substr(0, end));
    } else {
      partial_.append(piece.substr(0, end));
      read_line(partial_);
      partial_.clear();
    }
    piece.remove_prefix(end + 1);
  }
}

std::vector<FilePatch> PatchReader::finish() {
  // A last line without a line end is a line too.
  if (!partial_.empty()) read_line(partial_);
  partial_.clear();
  start_file();
  return std::move(files_);
}

void PatchReader::read_line(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (hunk_.open() && read_hunk_line(line)) return;
  hunk_ = {};
  close_run();
  read_header(line);
}

// The lines a hunk header announced; false for a line that ends the hunk.
bool PatchReader::read_hunk_line(std::string_view line) {
  if (line.starts_with('+')) {
    count_down(hunk_.new_left);
    add_new_line();
    return true;
  }
  if (line.starts_with('-')) {
    count_down(hunk_.old_left);
    add_old_line();
    return true;
  }
  // A context line; git writes an empty one as an empty line when
  // diff.suppressBlankEmpty is set.
  if (line.empty() || line.starts_with(' ')) {
    count_down(hunk_.old_left);
    count_down(hunk_.new_left);
    close_run();
    ++old_next_;
    ++new_next_;
    return true;
  }
  return line.starts_with('\\');
}

void PatchReader::read_header(std::string_view line) {
  if (line.starts_with("diff --git ")) {
    start_file();
    if (auto names = git_header_names(line.substr(11))) {
      file_.old_path = std::move(names->first);
      file_.new_path = std::move(names->second);
    }
    return;
  }
  if (line.starts_with("+++ ")) {
    // Without "diff --git" lines, a second "+++ " line begins the next file.
    if (file_.new_side_read) start_file();
    file_.new_side_read = true;
    file_.new_path = side_path(line.substr(4), "b/");
    return;
  }
  if (line.starts_with("--- ")) {
    if (file_.new_side_read) start_file();
    file_.old_path = side_path(line.substr(4), "a/");
    return;
  }
  if (line.starts_with("rename from ")) {
    file_.old_path = header_name(line.substr(12));
    return;
  }
  if (line.starts_with("rename to ")) {
    file_.new_path = header_name(line.substr(10));
    return;
  }
  if (line.starts_with("new file mode")) {
    file_.old_path.reset();
    return;
  }
  if (line.starts_with("deleted file mode")) {
    file_.new_path.reset();
    return;
  }
  if (line.starts_with("Binary files ")) {
    file_.binary = true;
    return;
  }
  if (line.starts_with("@@ ")) {
    if (line.find('+') != std::string_view::npos) new_next_ = hunk_new_start(line);
    const std::optional<HunkSide> old_side = hunk_side(line, '-');
    const std::optional<HunkSide> new_side = hunk_side(line, '+');
    // An empty side's start is the line before the gap.
    if (old_side) old_next_ = old_side->count == 0 ? old_side->start + 1 : old_side->start;
    hunk_ = {old_side ? old_side->count : 0, new_side ? new_side->count : 0};
    return;
  }
  if (line.starts_with('+') && !line.starts_with("+++")) add_new_line();
}

void PatchReader::start_file() {
  close_run();
  if (file_.old_path || file_.new_path || !file_.runs.empty()) files_.push_back(std::move(file_));
  file_ = {};
  hunk_ = {};
  old_next_ = 0;
  new_next_ = 0;
}

void PatchReader::add_new_line() {
  if (!run_) run_ = LineRun{old_next_, 0, new_next_, 0};
  ++run_->new_count;
  ++new_next_;
}

void PatchReader::add_old_line() {
  if (!run_) run_ = LineRun{old_next_, 0, new_next_, 0};
  ++run_->old_count;
  ++old_next_;
}

void PatchReader::close_run() {
  if (run_) file_.runs.push_back(*run_);
  run_.reset();
}

// The new lines of a file's runs.
LineSet new_lines(const FilePatch& file) {
  LineSet lines;
  for (const LineRun& run : file.runs) {
    if (run.new_count == 0) continue;
    const std::uint64_t last = run.new_first > UINT64_MAX - (run.new_count - 1)
                                   ? UINT64_MAX
                                   : run.new_first + (run.new_count - 1);
    lines.insert(run.new_first, last);
  }
  return lines;
}

void add_lines(ChangedLines& changed, const std::string& key, const LineSet& lines) {
  if (lines.empty()) return;
  LineSet& set = changed[key];
  for (const auto& [first, last] : lines.runs()) set.insert(first, last);
}

}  // namespace

ChangedLines parse_unified_diff(std::string_view diff) {
  PatchReader reader;
  reader.feed(diff);
  ChangedLines changed;
  for (const FilePatch& file : reader.finish()) {
    if (file.new_path) add_lines(changed, *file.new_path, new_lines(file));
  }
  return changed;
}

namespace {

// The two sides of "A..B" or "A...B", split where git splits them: at the
// first "..", an empty side standing for HEAD.
struct RangeText {
  std::string left;
  std::string right;
  bool symmetric = false;
};

std::optional<RangeText> split_range(std::string_view revision) {
  const std::size_t dots = revision.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  const bool symmetric = revision.substr(dots + 2).starts_with('.');
  const std::string_view left = revision.substr(0, dots);
  const std::string_view right = revision.substr(dots + (symmetric ? 3 : 2));
  return RangeText{std::string(left.empty() ? "HEAD" : left),
                   std::string(right.empty() ? "HEAD" : right), symmetric};
}

// A revision name as the user gave it, the object id it resolved to, and the
// commit git is asked to take for it: that id, peeled to a commit by the
// command that uses it.
struct Side {
  std::string name;
  std::string id;
  std::string commit;
};

struct Resolution {
  std::string prefix;  // of the repository root below the top of the work tree
  Comparison comparison;
  std::vector<Side> sides;
};

// The start of a --changed-since message about one name: the whole value, and
// the part of it at fault when that is one side of a range.
std::string about(std::string_view revision, std::string_view name) {
  if (name == revision) return fmt::format("invalid argument: --changed-since '{}'", revision);
  return fmt::format("invalid argument: --changed-since '{}': '{}'", revision, name);
}

constexpr std::string_view kShallowAdvice =
    " in this shallow clone: fetch the history it needs first (for example git fetch "
    "--unshallow)";

bool is_shallow(const std::filesystem::path& root) {
  auto shallow = git_is_shallow(root);
  return shallow && *shallow;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The short object id a name begins with ("1f3c", "1f3c~2"), or "" when it
// does not look like one.
std::string_view short_id(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size() && is_hex_digit(name[end])) ++end;
  if (end < 4 || end >= 40) return {};
  if (end < name.size() && name[end] != '~' && name[end] != '^') return {};
  return name.substr(0, end);
}

// Why a name resolves to nothing, told without reading git's messages, whose
// words change with its version and language.
Error unresolved(const std::filesystem::path& root, std::string_view revision,
                 std::string_view name) {
  const std::string_view digits = short_id(name);
  if (!digits.empty()) {
    auto objects = git_objects_with_prefix(root, digits);
    if (objects && *objects > 1) {
      return Error{fmt::format("{} is ambiguous: the ids of {} objects begin with {}",
                               about(revision, name), *objects, digits)};
    }
  }
  if (is_shallow(root)) {
    return Error{fmt::format("{} does not name a commit{}", about(revision, name), kShallowAdvice)};
  }
  return Error{fmt::format("{} does not name a commit", about(revision, name))};
}

Error not_a_commit(std::string_view revision, std::string_view name) {
  return Error{fmt::format("{} does not name a commit", about(revision, name))};
}

// A plain object id: what a revision that stands for one object resolves to
// ("^A" resolves to "^" and an id, which no command may take for a commit).
bool is_object_id(std::string_view text) {
  return (text.size() == 40 || text.size() == 64) &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A git command that took the sides as commits failed: a side that is no
// commit is the user's mistake; otherwise git's own failure stands. A full
// object id resolves whether or not the object is there, as it may not be
// in a shallow clone.
Error command_failure(const std::filesystem::path& root, std::string_view revision,
                      const std::vector<Side>& sides, Error failure) {
  for (const Side& side : sides) {
    auto names_commit = git_names_object(root, side.commit);
    if (!names_commit || *names_commit) continue;
    auto exists = git_names_object(root, side.id + "^{object}");
    if (exists && !*exists) return unresolved(root, revision, side.name);
    return not_a_commit(revision, side.name);
  }
  return failure;
}

Result<Resolution> resolve_revision(const std::filesystem::path& root,
                                    std::string_view revision) {
  const std::optional<RangeText> range = split_range(revision);
  std::vector<std::string> names = {std::string(revision)};
  if (range) names = {range->left, range->right};
  Resolution resolution;
  for (const std::string& name : names) {
    // The first run of git also tells where the root is in the work tree.
    auto resolved = git_resolve(root, name, resolution.sides.empty());
    if (!resolved) return std::move(resolved).take_error();
    if (resolution.sides.empty()) resolution.prefix = std::move(resolved->prefix);
    if (!resolved->object) return unresolved(root, revision, name);
    if (!is_object_id(*resolved->object)) return not_a_commit(revision, name);
    // Whether the object is a commit is asked of the command that first
    // takes it, which fails when it is not.
    resolution.sides.push_back(Side{name, *resolved->object, *resolved->object + "^{commit}"});
  }
  Comparison& comparison = resolution.comparison;
  if (!range) {
    comparison.base = resolution.sides[0].commit;
    return resolution;
  }
  comparison.target = resolution.sides[1].commit;
  if (!range->symmetric) {
    comparison.base = resolution.sides[0].commit;
    return resolution;
  }
  auto base = git_merge_base(root, resolution.sides[0].commit, resolution.sides[1].commit);
  if (!base) return command_failure(root, revision, resolution.sides, std::move(base).take_error());
  if (!*base) {
    return Error{fmt::format("invalid argument: --changed-since '{}': '{}' and '{}' have no merge "
                             "base{}",
                             revision, range->left, range->right,
                             is_shallow(root) ? kShallowAdvice : "")};
  }
  comparison.base = std::move(**base);
  return resolution;
}

Result<std::vector<FilePatch>> read_patch(const std::filesystem::path& root,
                                          const Resolution& resolution,
                                          std::string_view revision, const Comparison& comparison,
                                          const std::vector<std::string>& paths = {}) {
  PatchReader reader;
  // The patch is read while git writes it; it is never held whole.
  Status read = git_diff_patch(root, comparison, paths,
                               [&](std::string_view piece) { reader.feed(piece); });
  if (!read) return command_failure(root, revision, resolution.sides, std::move(read).take_error());
  return reader.finish();
}

// Where a path from the top of the work tree is relative to the repository
// root, in its bytes on disk; nothing when it lies outside the root.
std::optional<std::string> root_path(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix)) return std::nullopt;
  return std::string(path.substr(prefix.size()));
}

// git matches every file against every path it is given, so past a few
// hundred paths naming them costs more than comparing every file.
constexpr std::size_t kMaxPaths = 256;
constexpr std::size_t kMaxPathBytes = 64 * 1024;

bool few_paths(const std::vector<std::string>& paths) {
  std::size_t bytes = 0;
  for (const std::string& path : paths) bytes += path.size();
  return paths.size() <= kMaxPaths && bytes <= kMaxPathBytes;
}

// The wanted files named from the top of the work tree, for git to compare
// just them; nothing when they are too many.
std::optional<std::vector<std::string>> top_paths(const WantedPaths& wanted,
                                                  std::string_view prefix) {
  std::vector<std::string> paths;
  for (const std::string& path : wanted) paths.push_back(std::string(prefix) + path);
  if (!few_paths(paths)) return std::nullopt;
  return paths;
}

// The files git compared as binary, printing no lines, are compared again as
// text when `read_as_text` asks for them, and their entries replaced.
template <class ReadAsText>
Status compare_as_text(const std::filesystem::path& root, const Comparison& comparison,
                       std::vector<FilePatch>& files, ReadAsText read_as_text) {
  std::unordered_set<std::string> old_paths;
  std::unordered_set<std::string> new_paths;
  for (const FilePatch& file : files) {
    if (!file.binary || !read_as_text(file)) continue;
    if (file.old_path) old_paths.insert(*file.old_path);
    if (file.new_path) new_paths.insert(*file.new_path);
  }
  if (old_paths.empty() && new_paths.empty()) return ok_status();
  // A rename's two names go to git together, so that it pairs them again.
  std::vector<std::string> paths(old_paths.begin(), old_paths.end());
  for (const std::string& path : new_paths) {
    if (!old_paths.contains(path)) paths.push_back(path);
  }
  if (!few_paths(paths)) paths.clear();

  const auto picked = [&](const FilePatch& file) {
    return (file.old_path && old_paths.contains(*file.old_path)) ||
           (file.new_path && new_paths.contains(*file.new_path));
  };
  std::erase_if(files, picked);
  PatchReader reader;
  Status read = git_diff_text(root, comparison, paths,
                              [&](std::string_view piece) { reader.feed(piece); });
  if (!read) return read;
  for (FilePatch& file : reader.finish()) {
    if (picked(file)) files.push_back(std::move(file));
  }
  return ok_status();
}

// Adds where the lines of a file's earlier state stand after `edits` (runs
// in order of their old lines): a line no edit touched moves by the lines
// the edits above it added and removed; a line an edit replaced stands at
// the lines that replaced it; a line an edit removed stands nowhere.
void map_lines(const LineSet& lines, const std::vector<LineRun>& edits, LineSet& out) {
  std::size_t next = 0;
  std::uint64_t added = 0;
  std::uint64_t removed = 0;
  for (const auto& [first, last] : lines.runs()) {
    std::uint64_t line = first;
    while (true) {
      while (next < edits.size() && edits[next].old_first + edits[next].old_count <= line) {
        added += edits[next].new_count;
        removed += edits[next].old_count;
        ++next;
      }
      if (next < edits.size() && edits[next].old_first <= line) {
        const LineRun& edit = edits[next];
        if (edit.new_count > 0) out.insert(edit.new_first, edit.new_first + edit.new_count - 1);
        const std::uint64_t after = edit.old_first + edit.old_count;
        if (after > last) break;
        line = after;
        continue;
      }
      const std::uint64_t stop =
          next < edits.size() ? std::min(last, edits[next].old_first - 1) : last;
      out.insert(line + added - removed, stop + added - removed);
      if (stop == last) break;
      line = stop + 1;
    }
  }
}

Result<ChangedLines> lines_since_commit(const std::filesystem::path& root,
                                        std::string_view revision, const Resolution& resolution,
                                        const WantedPaths& wanted) {
  const Comparison& comparison = resolution.comparison;
  auto files = read_patch(root, resolution, revision, comparison);
  if (!files) return std::move(files).take_error();
  Status text = compare_as_text(root, comparison, *files, [&](const FilePatch& file) {
    auto path = file.new_path ? root_path(*file.new_path, resolution.prefix) : std::nullopt;
    return path && wanted.contains(*path);
  });
  if (!text) return std::move(text).take_error();
  ChangedLines changed;
  for (const FilePatch& file : *files) {
    auto path = file.new_path ? root_path(*file.new_path, resolution.prefix) : std::nullopt;
    if (path && wanted.contains(*path)) add_lines(changed, *path, new_lines(file));
  }
  return changed;
}

// A range's lines are lines of its second commit; they count where they now
// stand in the working tree, through the patch from that commit to it.
Result<ChangedLines> lines_in_range(const std::filesystem::path& root,
                                    std::string_view revision, const Resolution& resolution,
                                    const WantedPaths& wanted) {
  const Comparison& range = resolution.comparison;
  const Comparison since_target{*range.target, std::nullopt};
  auto in_range = read_patch(root, resolution, revision, range);
  if (!in_range) return std::move(in_range).take_error();
  // No file wanted, no comparison with the working tree needed; few wanted,
  // git looks at just those files of the working tree.
  std::vector<FilePatch> since;
  const std::optional<std::vector<std::string>> narrowed = top_paths(wanted, resolution.prefix);
  if (!wanted.empty()) {
    auto read = read_patch(root, resolution, revision, since_target,
                           narrowed.value_or(std::vector<std::string>{}));
    if (!read) return std::move(read).take_error();
    since = std::move(*read);
  }
  // A file new to the working tree may be one of the target's, moved: only
  // the comparison of every file pairs the two.
  if (narrowed && std::any_of(since.begin(), since.end(), [](const FilePatch& file) {
        return file.new_path && !file.old_path;
      })) {
    auto whole = read_patch(root, resolution, revision, since_target);
    if (!whole) return std::move(whole).take_error();
    since = std::move(*whole);
  }

  // The working tree's entry of each file of the target commit.
  std::unordered_map<std::string, const FilePatch*> edits_of;
  const auto index_edits = [&] {
    edits_of.clear();
    for (const FilePatch& file : since) {
      if (file.old_path) edits_of.emplace(*file.old_path, &file);
    }
  };
  // A file of the target commit as it is named in the working tree, if it
  // is still there.
  const auto path_now = [&](const std::string& path) -> std::optional<std::string> {
    const auto edits = edits_of.find(path);
    const std::optional<std::string>& now =
        edits == edits_of.end() ? path : edits->second->new_path;
    return now ? root_path(*now, resolution.prefix) : std::nullopt;
  };
  const auto is_wanted = [&](const std::optional<std::string>& path) {
    return path && wanted.contains(*path);
  };

  index_edits();
  Status text = compare_as_text(root, range, *in_range, [&](const FilePatch& file) {
    return file.new_path && is_wanted(path_now(*file.new_path));
  });
  if (!text) return std::move(text).take_error();
  std::unordered_map<std::string, LineSet> target_lines;
  for (const FilePatch& file : *in_range) {
    if (!file.new_path) continue;
    LineSet lines = new_lines(file);
    if (!lines.empty()) target_lines[*file.new_path] = std::move(lines);
  }
  text = compare_as_text(root, since_target, since, [&](const FilePatch& file) {
    return file.old_path && target_lines.contains(*file.old_path) && file.new_path &&
           is_wanted(root_path(*file.new_path, resolution.prefix));
  });
  if (!text) return std::move(text).take_error();
  index_edits();

  ChangedLines changed;
  for (const auto& [path, lines] : target_lines) {
    const std::optional<std::string> key = path_now(path);
    if (!is_wanted(key)) continue;
    const auto edits = edits_of.find(path);
    if (edits == edits_of.end()) {
      add_lines(changed, *key, lines);
      continue;
    }
    std::vector<LineRun> runs = edits->second->runs;
    std::stable_sort(runs.begin(), runs.end(), [](const LineRun& a, const LineRun& b) {
      return a.old_first < b.old_first;
    });
    LineSet mapped;
    map_lines(lines, runs, mapped);
    add_lines(changed, *key, mapped);
  }
  return changed;
}

}  // namespace

Result<Comparison> resolve_comparison(const std::filesystem::path& root,
                                      std::string_view revision) {
  auto resolution = resolve_revision(root, revision);
  if (!resolution) return std::move(resolution).take_error();
  return std::move(resolution->comparison);
}

Result<ChangedLines> changed_lines_since(const std::filesystem::path& root,
                                         std::string_view revision, const WantedPaths& wanted) {
  auto resolution = resolve_revision(root, revision);
  if (!resolution) return std::move(resolution).take_error();
  if (resolution->comparison.target) return lines_in_range(root, revision, *resolution, wanted);
  return lines_since_commit(root, revision, *resolution, wanted);
}

Result<ChangedIds> changed_requirement_ids_since(const std::filesystem::path& root,
                                                 std::string_view revision) {
  FileReader reader;
  if (reader.read(root / MANIFEST_FILE_NAME) != ReadOutcome::Read) {
    return Error{fmt::format("read current manifest: {}", reader.error())};
  }
  auto current = parse_requirement_titles(reader.text());
  if (!current) return std::move(current).take_error();

  // The earlier manifest is the one at the commit the comparison starts
  // from: the revision itself, A of "A..B", the merge base of "A...B".
  auto resolution = resolve_revision(root, revision);
  if (!resolution) return std::move(resolution).take_error();
  auto old_text = git_show_file(root, resolution->comparison.base, MANIFEST_FILE_NAME);
  if (!old_text) {
    return command_failure(root, revision, resolution->sides, std::move(old_text).take_error());
  }
  // The second side of a range is taken by no command here, so it is asked
  // whether it is a commit on its own.
  if (resolution->comparison.target) {
    auto names_commit = git_names_object(root, *resolution->comparison.target);
    if (!names_commit) return std::move(names_commit).take_error();
    if (!*names_commit) return not_a_commit(revision, resolution->sides.back().name);
  }
  TitleMap old_titles;
  if (*old_text) {
    // A manifest that does not parse at the revision counts as absent there.
    if (auto parsed = parse_requirement_titles(**old_text)) old_titles = std::move(*parsed);
  }

  ChangedIds changed;
  for (const auto& [id, title] : *current) {
    const auto old = old_titles.find(id);
    if (old == old_titles.end() || old->second != title) changed.insert(id);
  }
  return changed;
}

}  // namespace quorvane
