#include "platform/git.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "platform/process.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

// Variables that would change the patch's shape or how git reads the paths
// given to it, whatever the command line says: GIT_DIFF_OPTS puts context
// lines into a patch asked for without them, GIT_EXTERNAL_DIFF hands the
// comparison to another program, and the global pathspec switches turn the
// explicit magic of the paths we pass off (or change what it matches).
constexpr const char* kDroppedVariables[] = {"GIT_DIFF_OPTS",         "GIT_EXTERNAL_DIFF",
                                             "GIT_LITERAL_PATHSPECS", "GIT_GLOB_PATHSPECS",
                                             "GIT_NOGLOB_PATHSPECS",  "GIT_ICASE_PATHSPECS"};

// A partial clone fetches the objects it lacks by itself and writes them into
// .git/objects. Newer git refuses to with GIT_NO_LAZY_FETCH; an empty list of
// allowed protocols stops an older one before it connects anywhere.
ProcessOptions git_process_options() {
  ProcessOptions options;
  options.extra_environment = {{"GIT_NO_LAZY_FETCH", "1"}, {"GIT_ALLOW_PROTOCOL", ""}};
  options.removed_environment.assign(std::begin(kDroppedVariables), std::end(kDroppedVariables));
  return options;
}

// Runs git from the repository root (-C) with `arguments` after git's own
// options, and waits for it. Configuration that would make git start another
// program (a file-system monitor hook) is switched off on the command line,
// which outranks every configuration file and GIT_CONFIG_PARAMETERS.
Result<ProcessOutput> run_git(const std::filesystem::path& root,
                              const std::vector<std::string>& arguments,
                              std::function<void(std::string_view)> on_stdout = nullptr) {
  std::vector<std::string> full = {"-C", root.string(), "-c", "core.fsmonitor=false"};
  full.insert(full.end(), arguments.begin(), arguments.end());
  ProcessOptions options = git_process_options();
  options.on_stdout = std::move(on_stdout);
  return run_process("git", full, options);
}

// Each caller names the git command itself, so only the system's text of a
// start failure goes into its message.
std::string start_failure_text(std::string text) {
  constexpr std::string_view kStartFailure = "cannot start git: ";
  if (text.starts_with(kStartFailure)) text.erase(0, kStartFailure.size());
  return text;
}

// git's message from its standard error, read as UTF-8 with bad sequences
// replaced.
std::string failure_text(const ProcessOutput& output) {
  return git_message(to_valid_utf8(output.stderr_text));
}

// The first line of `text`, without its line end.
std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

std::string diff_command(const Comparison& comparison) {
  return comparison.target ? "diff-tree" : "diff-index";
}

std::vector<std::string> diff_arguments(const Comparison& comparison, bool as_text) {
  // diff-index and diff-tree print the patch that "git diff" prints, but
  // diff-index never rewrites .git/index to refresh its stat cache. The
  // options pin the form the parser reads (the files' own lines, no context,
  // paths from the top of the work tree, "b/" before them) and rename
  // detection, whatever the user's configuration and attributes say: -l0
  // pairs every rename, where past git's diff.renameLimit a file that was
  // moved and edited would count as new, every line of it changed.
  // Submodules are left out: their files are not this repository's, and
  // asking whether a submodule's work tree is dirty would make git rewrite
  // the submodule's index.
  std::vector<std::string> arguments = {diff_command(comparison),
                                        "-p",
                                        "-M",
                                        "-l0",
                                        "--unified=0",
                                        "--no-color",
                                        "--no-ext-diff",
                                        "--no-textconv",
                                        "--no-relative",
                                        "--src-prefix=a/",
                                        "--dst-prefix=b/",
                                        "--ignore-submodules=all"};
  if (as_text) arguments.push_back("--text");
  arguments.push_back("--end-of-options");
  arguments.push_back(comparison.base);
  if (comparison.target) arguments.push_back(*comparison.target);
  return arguments;
}

// Limits a diff to these files; each path is matched exactly, from the top
// of the work tree, whatever characters it holds.
void add_paths(std::vector<std::string>& arguments, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  arguments.push_back("--");
  for (const std::string& path : paths) arguments.push_back(":(top,literal)" + path);
}

// The id of the file a tree's entry ("<mode> <type> <id>\t<name>") names;
// nothing for no entry and for anything but a file (a directory, a
// submodule).
std::optional<std::string> blob_id(std::string_view entry) {
  const std::string_view fields = entry.substr(0, entry.find('\t'));
  const std::size_t type = fields.find(' ');
  if (type == std::string_view::npos || !fields.substr(type + 1).starts_with("blob ")) {
    return std::nullopt;
  }
  return std::string(fields.substr(type + 6));
}

Status diff_outcome(std::string_view command, Result<ProcessOutput> git) {
  if (!git) return Error{fmt::format("git {}: {}", command, start_failure_text(git.error()))};
  if (!git->success()) {
    return Error{fmt::format("git {} failed: {}", command, failure_text(*git))};
  }
  return ok_status();
}

Status run_diff(const std::filesystem::path& root, const Comparison& comparison,
                const std::vector<std::string>& arguments,
                const std::function<void(std::string_view)>& on_output) {
  return diff_outcome(diff_command(comparison), run_git(root, arguments, on_output));
}

}  // namespace

std::string git_message(std::string_view standard_error) {
  const std::size_t usage =
      standard_error.starts_with("usage: ") ? 0 : standard_error.find("\nusage: ");
  if (usage == std::string_view::npos) return std::string(standard_error);
  // Keep the line end before the summary, as git's own message has one.
  if (usage > 0) return std::string(standard_error.substr(0, usage + 1));
  const std::size_t line_end = standard_error.find('\n');
  if (line_end == std::string_view::npos) return std::string(standard_error);
  return std::string(standard_error.substr(0, line_end + 1));
}

std::optional<std::vector<std::string>> git_list_files(const std::filesystem::path& root) {
  auto output = run_git(root, {"ls-files", "--cached", "--others", "--exclude-standard", "-z"});
  if (!output || !output->success()) return std::nullopt;
  std::vector<std::string> paths;
  std::string_view rest = output->stdout_text;
  while (!rest.empty()) {
    const std::size_t nul = rest.find('\0');
    const std::string_view piece = rest.substr(0, nul);
    if (!piece.empty()) paths.emplace_back(piece);
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  return paths;
}

// With --quiet, "rev-parse --verify" ends with status 1 and says nothing when
// the name stands for no object, and with another status, its message
// withheld, when it stops at the name itself. The prefix comes first, so once
// git has printed it, it has read the repository and a failure is the name's;
// a failure before is git's own (no repository, say).
Result<ResolvedName> git_resolve(const std::filesystem::path& root, std::string_view name,
                                 bool with_prefix) {
  std::vector<std::string> arguments = {"rev-parse"};
  if (with_prefix) arguments.push_back("--show-prefix");
  // --end-of-options keeps a name that begins with "-" from being read as an
  // option.
  arguments.insert(arguments.end(), {"--verify", "--quiet", "--end-of-options", std::string(name)});
  auto git = run_git(root, arguments);
  if (!git) {
    return Error{fmt::format("git rev-parse --verify {}: {}", name,
                             start_failure_text(git.error()))};
  }
  ResolvedName resolved;
  std::string_view out = git->stdout_text;
  const bool repository_read = !with_prefix || !out.empty();
  if (with_prefix) {
    resolved.prefix = first_line(out);
    out.remove_prefix(std::min(out.size(), resolved.prefix.size() + 1));
  }
  if (git->success()) {
    resolved.object = first_line(out);
    return resolved;
  }
  if (!repository_read) {
    return Error{fmt::format("git rev-parse --verify {} failed: {}", name, failure_text(*git))};
  }
  resolved.given_up = git->exit_code != 1;
  return resolved;
}

std::string git_name_error(const std::filesystem::path& root, std::string_view name) {
  // "cat-file -t" resolves a name as "rev-parse --verify" does, and says
  // which name it could not resolve where "rev-parse" only says that it
  // needed one revision.
  auto git = run_git(root, {"cat-file", "-t", "--end-of-options", std::string(name)});
  if (!git || git->success()) return {};
  return one_line(trim_white_space(failure_text(*git)));
}

Result<bool> git_names_object(const std::filesystem::path& root, std::string_view expression) {
  auto resolved = git_resolve(root, expression, false);
  if (!resolved) return std::move(resolved).take_error();
  return resolved->object.has_value();
}

Result<std::size_t> git_objects_with_prefix(const std::filesystem::path& root,
                                            std::string_view digits) {
  const std::string option = fmt::format("--disambiguate={}", digits);
  auto git = run_git(root, {"rev-parse", option});
  if (!git) {
    return Error{fmt::format("git rev-parse {}: {}", option, start_failure_text(git.error()))};
  }
  if (!git->success()) {
    return Error{fmt::format("git rev-parse {} failed: {}", option, failure_text(*git))};
  }
  const std::string_view ids = git->stdout_text;
  return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), '\n'));
}

Result<bool> git_is_shallow(const std::filesystem::path& root) {
  auto git = run_git(root, {"rev-parse", "--is-shallow-repository"});
  if (!git) {
    return Error{fmt::format("git rev-parse --is-shallow-repository: {}",
                             start_failure_text(git.error()))};
  }
  if (!git->success()) {
    return Error{
        fmt::format("git rev-parse --is-shallow-repository failed: {}", failure_text(*git))};
  }
  return first_line(git->stdout_text) == "true";
}

Result<std::optional<std::string>> git_merge_base(const std::filesystem::path& root,
                                                  const std::string& left,
                                                  const std::string& right) {
  auto git = run_git(root, {"merge-base", "--end-of-options", left, right});
  if (!git) return Error{fmt::format("git merge-base: {}", start_failure_text(git.error()))};
  if (git->success()) return std::optional<std::string>(first_line(git->stdout_text));
  // Two commits without a common ancestor: status 1, nothing said.
  if (git->exit_code == 1 && git->stderr_text.empty()) return std::optional<std::string>();
  return Error{fmt::format("git merge-base failed: {}", failure_text(*git))};
}

Status git_diff_patch(const std::filesystem::path& root, const Comparison& comparison,
                      const std::vector<std::string>& paths,
                      const std::function<void(std::string_view)>& on_output) {
  std::vector<std::string> arguments = diff_arguments(comparison, false);
  add_paths(arguments, paths);
  return run_diff(root, comparison, arguments, on_output);
}

Status git_diff_text(const std::filesystem::path& root, const Comparison& comparison,
                     const std::vector<std::string>& paths,
                     const std::function<void(std::string_view)>& on_output) {
  std::vector<std::string> arguments = diff_arguments(comparison, true);
  add_paths(arguments, paths);
  return run_diff(root, comparison, arguments, on_output);
}

Result<std::optional<std::string>> git_show_file(const std::filesystem::path& root,
                                                 std::string_view commit,
                                                 std::string_view path) {
  // Whether the file exists is read from the tree's listing, never from the
  // words of an error message, which change with git's version and language.
  const std::string entry = fmt::format(":(literal){}", path);
  auto listing =
      run_git(root, {"ls-tree", "-z", "--end-of-options", std::string(commit), "--", entry});
  if (!listing) {
    return Error{fmt::format("git ls-tree {}: {}", commit, start_failure_text(listing.error()))};
  }
  if (!listing->success()) {
    return Error{fmt::format("git ls-tree {} failed: {}", commit, failure_text(*listing))};
  }
  auto id = blob_id(listing->stdout_text);
  if (!id) return std::optional<std::string>();
  auto blob = run_git(root, {"cat-file", "blob", *id});
  if (!blob) {
    return Error{fmt::format("git cat-file blob {}: {}", *id, start_failure_text(blob.error()))};
  }
  if (!blob->success()) {
    return Error{fmt::format("git cat-file blob {} failed: {}", *id, failure_text(*blob))};
  }
  return std::optional<std::string>(to_valid_utf8(blob->stdout_text));
}

}  // namespace quorvane
