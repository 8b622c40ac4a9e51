#include "diff/patch_reader.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace quorvane {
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

}  // namespace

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

}  // namespace quorvane
