// Every run of the git program: listing the repository's files, the prefix of
// the working directory, revisions and merge bases, the patch between two
// states, and a file's text at a commit.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "platform/result.h"

namespace quorvane {

// git's own message in its standard error: the text before the usage summary
// that git prints after a wrong argument, or the summary's first line when
// nothing comes before it.
std::string git_message(std::string_view standard_error);

// The files git knows and does not ignore, as the raw bytes it printed
// (relative to `root`, "/"-separated), in its order; none when git cannot be
// started or fails.
std::optional<std::vector<std::string>> git_list_files(const std::filesystem::path& root);

// What "git rev-parse --verify NAME" printed for a name: the line that
// stands for it (an object id for a plain revision), or nothing when the
// name resolves to nothing; `given_up` when git did not merely find nothing
// but stopped at the name (a reflog entry or an upstream that is not there).
// With the prefix asked for, also the working directory's path below the top
// of the work tree; once it is known, git is known to read the repository,
// and any later failure on a name is the name's.
struct ResolvedName {
  std::string prefix;
  std::optional<std::string> object;
  bool given_up = false;
};
Result<ResolvedName> git_resolve(const std::filesystem::path& root, std::string_view name,
                                 bool with_prefix);

// Why git finds no object for `name`, in its own words on one line, control
// characters escaped; empty when it finds one or says nothing.
std::string git_name_error(const std::filesystem::path& root, std::string_view name);

// Whether `expression` (a revision such as "<id>^{commit}") names an object.
Result<bool> git_names_object(const std::filesystem::path& root, std::string_view expression);

// How many objects' ids begin with the hexadecimal `digits`.
Result<std::size_t> git_objects_with_prefix(const std::filesystem::path& root,
                                            std::string_view digits);

// Whether the repository is a shallow clone, with history cut off.
Result<bool> git_is_shallow(const std::filesystem::path& root);

// The first merge base of two commits, the one git diff takes for "A...B", or
// nothing when they have none.
Result<std::optional<std::string>> git_merge_base(const std::filesystem::path& root,
                                                  const std::string& left,
                                                  const std::string& right);

// The commits that "git diff REVISION" compares: one commit with the working
// tree, or two commits' trees.
struct Comparison {
  std::string base;
  std::optional<std::string> target;  // the working tree when absent
};

// Hands over, piece by piece as git prints it, the patch that "git diff -M"
// prints for the comparison, without context lines and with every rename
// paired, however many files moved; only for these files (paths from the top
// of the work tree) unless there are none.
Status git_diff_patch(const std::filesystem::path& root, const Comparison& comparison,
                      const std::vector<std::string>& paths,
                      const std::function<void(std::string_view)>& on_output);

// The same patch with every file compared as text, also where git would
// call it binary; only for these files (paths from the top of the work
// tree) unless there are none.
Status git_diff_text(const std::filesystem::path& root, const Comparison& comparison,
                     const std::vector<std::string>& paths,
                     const std::function<void(std::string_view)>& on_output);

// The file's text at the commit (a path relative to `root`, read as UTF-8
// with bad sequences replaced), or nothing when no file of that name exists
// there.
Result<std::optional<std::string>> git_show_file(const std::filesystem::path& root,
                                                 std::string_view commit,
                                                 std::string_view path);

}  // namespace quorvane
