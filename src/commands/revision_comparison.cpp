#include "commands/revision_comparison.h"

#include <array>
#include <charconv>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "platform/git.h"
#include "platform/read_file.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

constexpr std::string_view kManifestFile = "quorvane.toml";

// Texts in git's standard error that mean "no such path at that revision".
constexpr std::string_view kNotFoundTexts[] = {"exists on disk, but not in", "does not exist in",
                                               "does not exist", "path '"};

// Lines of the diff that name no file and carry no added line.
constexpr std::string_view kHeaderPrefixes[] = {
    "--- ",           "diff --git",       "index ",     "new file mode", "deleted file mode",
    "similarity index", "rename from", "rename to"};

struct GitOutput {
  bool success = false;
  std::optional<int> status;  // absent when a signal ended git
  std::string out;
  std::string err;
};

// git's output is read as UTF-8 with bad sequences replaced.
Result<GitOutput> run_git_text(const std::filesystem::path& root,
                               const std::vector<std::string>& arguments) {
  auto output = run_git(root, arguments);
  if (!output) {
    // Each caller names the git command itself, so only the system's text of
    // a start failure goes into its message.
    constexpr std::string_view kStartFailure = "cannot start git: ";
    std::string text = output.error();
    if (text.starts_with(kStartFailure)) text.erase(0, kStartFailure.size());
    return Error{std::move(text)};
  }
  return GitOutput{output->success(), output->exit_code, to_valid_utf8(output->stdout_text),
                   to_valid_utf8(output->stderr_text)};
}

std::uint64_t hunk_new_start(std::string_view line) {
  const std::size_t plus = line.find('+');
  std::string_view rest = line.substr(plus + 1);
  const std::size_t word_start = rest.find_first_not_of(" \t");
  if (word_start == std::string_view::npos) return 0;
  rest = rest.substr(word_start);
  const std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
  const std::string_view number = word.substr(0, word.find(','));
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return 0;
  return value;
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
  const std::string_view number = word.substr(comma + 1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return 0;
  return value;
}

// The lines a hunk header announces. Inside a hunk every line is content, so
// an added line whose own text begins with "++ " is not taken for a file header.
struct HunkLines {
  std::uint64_t old_left = 0;
  std::uint64_t new_left = 0;
  bool open() const { return old_left > 0 || new_left > 0; }
};

void take(std::uint64_t& left) {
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
    path = to_valid_utf8(*unquoted);
  } else {
    path = std::string(name);
  }
  if (!path.starts_with("b/")) return std::nullopt;
  return path.substr(2);
}


// Wording after the manifest reader's, so both readers of quorvane.toml
// describe a problem alike.
std::string describe(const toml::node& node) {
  if (auto v = node.as_string()) return fmt::format("string \"{}\"", v->get());
  if (auto v = node.as_integer()) return fmt::format("integer `{}`", v->get());
  if (node.is_floating_point()) return "floating point";
  if (auto v = node.as_boolean()) return fmt::format("boolean `{}`", v->get() ? "true" : "false");
  if (node.is_array()) return "sequence";
  if (node.is_table()) return "map";
  return "date or time";
}

std::string with_position(const toml::source_region& source, std::string_view message) {
  if (source.begin.line == 0) return std::string(message);
  return fmt::format("line {}, column {}: {}", source.begin.line, source.begin.column, message);
}

Error located(const toml::node& node, std::string_view message) {
  return Error{with_position(node.source(), message)};
}

Error invalid_type(const toml::node& node, std::string_view expected) {
  return located(node, fmt::format("invalid type: {}, expected {}", describe(node), expected));
}

Result<std::string> string_field(const toml::node& node) {
  if (const auto* text = node.as_string()) return text->get();
  return invalid_type(node, "a string");
}

Result<Req> read_req(const toml::node& entry) {
  Req req;
  if (const auto* table = entry.as_table()) {
    const toml::node* id = table->get("id");
    if (!id) return located(entry, "missing field `id`");
    auto id_text = string_field(*id);
    if (!id_text) return std::move(id_text).take_error();
    req.id = std::move(*id_text);
    if (const toml::node* title = table->get("title")) {
      auto title_text = string_field(*title);
      if (!title_text) return std::move(title_text).take_error();
      req.title = std::move(*title_text);
    }
    return req;
  }
  if (const auto* array = entry.as_array()) {
    if (array->size() < 2) {
      return located(entry, fmt::format("invalid length {}, expected struct Req with 2 elements",
                                        array->size()));
    }
    auto id_text = string_field(*array->get(0));
    if (!id_text) return std::move(id_text).take_error();
    auto title_text = string_field(*array->get(1));
    if (!title_text) return std::move(title_text).take_error();
    req.id = std::move(*id_text);
    req.title = std::move(*title_text);
    return req;
  }
  return invalid_type(entry, "struct Req");
}
}  // namespace

Result<Raw> parse_raw(std::string_view manifest_text) {
  toml::table document;
  try {
    document = toml::parse(manifest_text);
  } catch (const toml::parse_error& error) {
    return Error{with_position(error.source(), error.description())};
  }
  Raw raw;
  const toml::node* requirements = document.get("requirements");
  if (!requirements) return raw;
  const auto* entries = requirements->as_array();
  if (!entries) return invalid_type(*requirements, "a sequence");
  for (const toml::node& entry : *entries) {
    auto req = read_req(entry);
    if (!req) return std::move(req).take_error();
    raw.requirements.push_back(std::move(*req));
  }
  return raw;
}

Result<TitleMap> parse_requirement_titles(std::string_view manifest_text) {
  auto raw = parse_raw(manifest_text);
  if (!raw) return Error{fmt::format("parse manifest at ref: {}", raw.error())};
  TitleMap titles;
  for (Req& req : raw->requirements) titles.insert_or_assign(req.id, std::move(req.title));
  return titles;
}

ChangedLines parse_unified_diff(std::string_view diff) {
  ChangedLines changed;
  std::optional<std::string> file;
  std::uint64_t line_number = 0;
  HunkLines hunk;
  const auto add_line = [&] {
    if (file && line_number > 0) changed[*file].insert(line_number);
    ++line_number;
  };
  while (!diff.empty()) {
    const std::size_t end = diff.find('\n');
    std::string_view line = diff.substr(0, end);
    diff = end == std::string_view::npos ? std::string_view() : diff.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    if (hunk.open()) {
      if (line.starts_with('+')) {
        take(hunk.new_left);
        add_line();
        continue;
      }
      if (line.starts_with('-')) {
        take(hunk.old_left);
        continue;
      }
      if (line.starts_with(' ')) {
        take(hunk.old_left);
        take(hunk.new_left);
        continue;
      }
      if (line.starts_with('\\')) continue;
      hunk = {};
    }
    if (line.starts_with("+++ ")) {
      file = new_side_path(line.substr(4));
      if (file) line_number = 0;
      continue;
    }
    bool header = false;
    for (std::string_view prefix : kHeaderPrefixes) header = header || line.starts_with(prefix);
    if (header) continue;
    if (line.starts_with("@@ ")) {
      if (line.find('+') != std::string_view::npos) line_number = hunk_new_start(line);
      hunk = {hunk_side_count(line, '-'), hunk_side_count(line, '+')};
      continue;
    }
    if (line.starts_with('+') && !line.starts_with("+++")) add_line();
  }
  return changed;
}

Result<std::string> git_show_prefix(const std::filesystem::path& root) {
  auto git = run_git_text(root, {"rev-parse", "--show-prefix"});
  if (!git) return Error{fmt::format("git rev-parse --show-prefix: {}", git.error())};
  if (!git->success) {
    return Error{fmt::format("git rev-parse --show-prefix failed: {}", git_message(git->err))};
  }
  return std::string(trim_white_space(git->out));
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

// The id of the commit that `name` stands for (a tag is followed to its
// commit). A name that is not a commit fails with a message that quotes the
// whole --changed-since value and the part of it at fault.
Result<std::string> commit_id(const std::filesystem::path& root, std::string_view revision,
                              std::string_view name) {
  const std::string object = fmt::format("{}^{{commit}}", name);
  // --end-of-options keeps a name that begins with "-" from being read as an
  // option.
  auto git = run_git_text(root, {"rev-parse", "--verify", "--quiet", "--end-of-options", object});
  if (!git) return Error{fmt::format("git rev-parse --verify {}: {}", object, git.error())};
  if (git->success) return std::string(trim_white_space(git->out));
  // With --quiet a name that resolves to no commit ends with status 1, or
  // with nothing said; anything else is a failure of git itself (no
  // repository, say).
  if (git->status != 1 && !git->err.empty()) {
    return Error{fmt::format("git rev-parse --verify {} failed: {}", object, git_message(git->err))};
  }
  if (name == revision) {
    return Error{fmt::format("invalid argument: --changed-since '{}' does not name a commit",
                             revision)};
  }
  return Error{fmt::format("invalid argument: --changed-since '{}': '{}' does not name a commit",
                           revision, name)};
}

// The commit "A...B" compares B with: the first merge base of A and B, the
// one git diff takes too.
Result<std::string> merge_base(const std::filesystem::path& root, std::string_view revision,
                               const RangeText& range, const std::string& left,
                               const std::string& right) {
  auto git = run_git_text(root, {"merge-base", "--end-of-options", left, right});
  if (!git) return Error{fmt::format("git merge-base: {}", git.error())};
  if (git->success) return std::string(trim_white_space(git->out));
  if (!git->err.empty()) {
    return Error{fmt::format("git merge-base failed: {}", git_message(git->err))};
  }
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

Result<std::string> git_diff_patch(const std::filesystem::path& root,
                                   const Comparison& comparison) {
  // diff-index and diff-tree print the patch that "git diff" prints, but
  // diff-index never rewrites .git/index to refresh its stat cache. The
  // options pin the form the parser reads (the files' own lines, paths from
  // the top of the work tree, "b/" before them) and rename detection,
  // whatever the user's configuration and attributes say. Submodules are
  // left out: their files are not this repository's, and asking whether a
  // submodule's work tree is dirty would make git rewrite the submodule's
  // index.
  const std::string command = comparison.target ? "diff-tree" : "diff-index";
  std::vector<std::string> arguments = {command,
                                        "-p",
                                        "-M",
                                        "--unified=0",
                                        "--no-color",
                                        "--no-ext-diff",
                                        "--no-textconv",
                                        "--no-relative",
                                        "--src-prefix=a/",
                                        "--dst-prefix=b/",
                                        "--ignore-submodules=all",
                                        "--end-of-options",
                                        comparison.base};
  if (comparison.target) arguments.push_back(*comparison.target);
  auto git = run_git_text(root, arguments);
  if (!git) return Error{fmt::format("git {}: {}", command, git.error())};
  if (!git->success) return Error{fmt::format("git {} failed: {}", command, git_message(git->err))};
  return std::move(git->out);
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

Result<std::optional<std::string>> git_show_file(const std::filesystem::path& root,
                                                 std::string_view revision,
                                                 std::string_view path) {
  const std::string object = fmt::format("{}:./{}", revision, path);
  auto git = run_git_text(root, {"show", "--end-of-options", object});
  if (!git) return Error{fmt::format("git show {}: {}", object, git.error())};
  if (git->success) return std::optional<std::string>(std::move(git->out));
  for (std::string_view text : kNotFoundTexts) {
    if (git->err.find(text) != std::string::npos) return std::optional<std::string>();
  }
  return Error{fmt::format("git show {}: {}", object, git_message(git->err))};
}

Result<ChangedIds> changed_requirement_ids_since(const std::filesystem::path& root,
                                                 std::string_view revision) {
  FileReader reader;
  if (reader.read(root / kManifestFile) != ReadOutcome::Read) {
    return Error{fmt::format("read current manifest: {}", reader.error())};
  }
  auto current = parse_requirement_titles(reader.text());
  if (!current) return std::move(current).take_error();

  // The earlier manifest is the one at the commit the comparison starts
  // from: the revision itself, A of "A..B", the merge base of "A...B".
  auto comparison = resolve_comparison(root, revision);
  if (!comparison) return std::move(comparison).take_error();
  auto old_text = git_show_file(root, comparison->base, kManifestFile);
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
