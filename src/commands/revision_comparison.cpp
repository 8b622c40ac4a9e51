#include "commands/revision_comparison.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "manifest/manifest.h"
#include "manifest/requirement_titles.h"
#include "platform/read_file.h"
#include "platform/text_lines.h"

namespace quorvane {
namespace {

// Lines of the diff that name no file and carry no added line.
constexpr std::string_view kHeaderPrefixes[] = {
    "--- ",           "diff --git",       "index ",     "new file mode", "deleted file mode",
    "similarity index", "rename from", "rename to"};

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

// The line count of one side of a hunk header ("-4,2" gives 2, "+7" gives 1);
// 0 when the side is missing or unreadable.
std::uint64_t hunk_side_count(std::string_view line, char sign) {
  const std::size_t at = line.find(sign == '+' ? " +" : " -");
  if (at == std::string_view::npos) return 0;
  std::string_view word = line.substr(at + 2);
  word = word.substr(0, word.find_first_of(" \t"));
  const std::size_t comma = word.find(',');
  if (comma == std::string_view::npos) return 1;
  return hunk_number(word.substr(comma + 1));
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

// Undoes git's C-style quoting of a path ("caf\303\251.md"); nothing when the
// text is not a well-formed quoted string.
std::optional<std::string> unquote_c_style(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"') return std::nullopt;
  std::string out;
  std::size_t i = 1;
  while (i < quoted.size()) {
    const char c = quoted[i];
    if (c == '"') return i + 1 == quoted.size() ? std::optional(out) : std::nullopt;
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= quoted.size()) return std::nullopt;
    const char e = quoted[i + 1];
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
    if (i + 3 >= quoted.size()) return std::nullopt;
    const int d1 = octal_digit(quoted[i + 1]), d2 = octal_digit(quoted[i + 2]),
              d3 = octal_digit(quoted[i + 3]);
    if (d1 < 0 || d2 < 0 || d3 < 0 || d1 > 3) return std::nullopt;
    out += static_cast<char>(d1 * 64 + d2 * 8 + d3);
    i += 4;
  }
  return std::nullopt;
}

// The file a "+++ " line names on the new side, or nothing when it names no
// file we can key (/dev/null, another prefix, unreadable quoting).
std::optional<std::string> new_side_path(std::string_view name) {
  // git ends a name that holds a space with a tab.
  if (name.ends_with('\t')) name.remove_suffix(1);
  std::string path;
  if (name.starts_with('"')) {
    auto unquoted = unquote_c_style(name);
    if (!unquoted) return std::nullopt;
    path = std::move(*unquoted);
  } else {
    path = std::string(name);
  }
  if (!path.starts_with("b/")) return std::nullopt;
  return path.substr(2);
}

}  // namespace

ChangedLines parse_unified_diff(std::string_view diff) {
  ChangedLines changed;
  std::optional<std::string> file;
  std::uint64_t line_number = 0;
  HunkLines hunk;
  const auto add_line = [&] {
    if (file && line_number > 0) changed[*file].insert(line_number);
    ++line_number;
  };
  for_each_ended_line(diff, [&](unsigned, std::string_view line) {
    if (hunk.open()) {
      if (line.starts_with('+')) {
        count_down(hunk.new_left);
        add_line();
        return;
      }
      if (line.starts_with('-')) {
        count_down(hunk.old_left);
        return;
      }
      if (line.starts_with(' ')) {
        count_down(hunk.old_left);
        count_down(hunk.new_left);
        return;
      }
      if (line.starts_with('\\')) return;
      hunk = {};
    }
    if (line.starts_with("+++ ")) {
      file = new_side_path(line.substr(4));
      if (file) line_number = 0;
      return;
    }
    bool header = false;
    for (std::string_view prefix : kHeaderPrefixes) header = header || line.starts_with(prefix);
    if (header) return;
    if (line.starts_with("@@ ")) {
      if (line.find('+') != std::string_view::npos) line_number = hunk_new_start(line);
      hunk = {hunk_side_count(line, '-'), hunk_side_count(line, '+')};
      return;
    }
    if (line.starts_with('+') && !line.starts_with("+++")) add_line();
  });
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

// The commit that `name` stands for. A name that is not a commit fails with
// a message that quotes the whole --changed-since value and the part of it at
// fault.
Result<std::string> commit_id(const std::filesystem::path& root, std::string_view revision,
                              std::string_view name) {
  auto commit = git_commit_id(root, name);
  if (!commit) return std::move(commit).take_error();
  if (*commit) return std::move(**commit);
  if (name == revision) {
    return Error{fmt::format("invalid argument: --changed-since '{}' does not name a commit",
                             revision)};
  }
  return Error{fmt::format("invalid argument: --changed-since '{}': '{}' does not name a commit",
                           revision, name)};
}

// The commit "A...B" compares B with.
Result<std::string> merge_base(const std::filesystem::path& root, std::string_view revision,
                               const RangeText& range, const std::string& left,
                               const std::string& right) {
  auto base = git_merge_base(root, left, right);
  if (!base) return std::move(base).take_error();
  if (*base) return std::move(**base);
  return Error{fmt::format("invalid argument: --changed-since '{}': '{}' and '{}' have no merge base",
                           revision, range.left, range.right)};
}

}  // namespace

Result<Comparison> resolve_comparison(const std::filesystem::path& root,
                                      std::string_view revision) {
  const std::optional<RangeText> range = split_range(revision);
  if (!range) {
    auto commit = commit_id(root, revision, revision);
    if (!commit) return std::move(commit).take_error();
    return Comparison{std::move(*commit), std::nullopt};
  }
  auto left = commit_id(root, revision, range->left);
  if (!left) return std::move(left).take_error();
  auto right = commit_id(root, revision, range->right);
  if (!right) return std::move(right).take_error();
  if (!range->symmetric) return Comparison{std::move(*left), std::move(*right)};
  auto base = merge_base(root, revision, *range, *left, *right);
  if (!base) return std::move(base).take_error();
  return Comparison{std::move(*base), std::move(*right)};
}

Result<ChangedLines> changed_lines_since(const std::filesystem::path& root,
                                         std::string_view revision) {
  auto comparison = resolve_comparison(root, revision);
  if (!comparison) return std::move(comparison).take_error();
  auto patch = git_diff_patch(root, *comparison);
  if (!patch) return std::move(patch).take_error();
  ChangedLines parsed = parse_unified_diff(*patch);

  auto prefix = git_show_prefix(root);
  if (!prefix) return std::move(prefix).take_error();
  if (prefix->empty()) return parsed;
  ChangedLines rekeyed;
  for (auto& [path, lines] : parsed) {
    if (path.starts_with(*prefix)) rekeyed.emplace(path.substr(prefix->size()), std::move(lines));
  }
  return rekeyed;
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
  auto comparison = resolve_comparison(root, revision);
  if (!comparison) return std::move(comparison).take_error();
  auto old_text = git_show_file(root, comparison->base, MANIFEST_FILE_NAME);
  if (!old_text) return std::move(old_text).take_error();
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
