#include "platform/git.h"

#include <utility>

#include <fmt/format.h>

#include "platform/process.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

// Texts in git's standard error that mean "no such path at that revision".
constexpr std::string_view kNotFoundTexts[] = {"exists on disk, but not in", "does not exist in",
                                               "does not exist", "path '"};

struct GitOutput {
  bool success = false;
  std::optional<int> status;  // absent when a signal ended git
  std::string out;
  std::string err;
};

// Runs git from the repository root (-C) with `arguments` after git's own
// options, and waits for it. Configuration that would make git start another
// program (a file-system monitor hook) is switched off on the command line,
// which outranks every configuration file and GIT_CONFIG_PARAMETERS.
Result<ProcessOutput> run_git(const std::filesystem::path& root,
                              const std::vector<std::string>& arguments) {
  std::vector<std::string> full = {"-C", root.string(), "-c", "core.fsmonitor=false"};
  full.insert(full.end(), arguments.begin(), arguments.end());
  return run_process("git", full);
}

// git's output as it printed it.
Result<GitOutput> run_git_bytes(const std::filesystem::path& root,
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
  return GitOutput{output->success(), output->exit_code, std::move(output->stdout_text),
                   std::move(output->stderr_text)};
}

// git's output is read as UTF-8 with bad sequences replaced.
Result<GitOutput> run_git_text(const std::filesystem::path& root,
                               const std::vector<std::string>& arguments) {
  auto git = run_git_bytes(root, arguments);
  if (git) {
    git->out = to_valid_utf8(git->out);
    git->err = to_valid_utf8(git->err);
  }
  return git;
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

Result<std::string> git_show_prefix(const std::filesystem::path& root) {
  auto git = run_git_bytes(root, {"rev-parse", "--show-prefix"});
  if (!git) return Error{fmt::format("git rev-parse --show-prefix: {}", git.error())};
  if (!git->success) {
    return Error{fmt::format("git rev-parse --show-prefix failed: {}",
                             git_message(to_valid_utf8(git->err)))};
  }
  return std::string(trim_white_space(git->out));
}

Result<std::optional<std::string>> git_commit_id(const std::filesystem::path& root,
                                                 std::string_view name) {
  const std::string object = fmt::format("{}^{{commit}}", name);
  // --end-of-options keeps a name that begins with "-" from being read as an
  // option.
  auto git = run_git_text(root, {"rev-parse", "--verify", "--quiet", "--end-of-options", object});
  if (!git) return Error{fmt::format("git rev-parse --verify {}: {}", object, git.error())};
  if (git->success) return std::optional<std::string>(trim_white_space(git->out));
  // With --quiet a name that resolves to no commit ends with status 1, or
  // with nothing said; anything else is a failure of git itself (no
  // repository, say).
  if (git->status != 1 && !git->err.empty()) {
    return Error{fmt::format("git rev-parse --verify {} failed: {}", object, git_message(git->err))};
  }
  return std::optional<std::string>();
}

Result<std::optional<std::string>> git_merge_base(const std::filesystem::path& root,
                                                  const std::string& left,
                                                  const std::string& right) {
  auto git = run_git_text(root, {"merge-base", "--end-of-options", left, right});
  if (!git) return Error{fmt::format("git merge-base: {}", git.error())};
  if (git->success) return std::optional<std::string>(trim_white_space(git->out));
  if (!git->err.empty()) {
    return Error{fmt::format("git merge-base failed: {}", git_message(git->err))};
  }
  return std::optional<std::string>();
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
  // Quoting every byte past ASCII keeps each name's bytes through the UTF-8
  // decoding of the output, so that a name that is not valid UTF-8 stays
  // the name on disk.
  std::vector<std::string> arguments = {"-c",
                                        "core.quotePath=true",
                                        command,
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

}  // namespace quorvane
