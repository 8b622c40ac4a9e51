// Every run of the git program: listing the repository's files, the prefix of
// the working directory, commits and merge bases, the patch between two
// states, and a file's text at a revision.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The working directory's path below the top of the work tree, "" at the
// top, as the bytes that name it on disk.
Result<std::string> git_show_prefix(const std::filesystem::path& root);

// The id of the commit that `name` stands for (a tag is followed to its
// commit), or nothing when it names no commit.
Result<std::optional<std::string>> git_commit_id(const std::filesystem::path& root,
                                                 std::string_view name);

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

// The patch "git diff -M" prints for the comparison, without context lines.
Result<std::string> git_diff_patch(const std::filesystem::path& root,
                                   const Comparison& comparison);

// The file's text at the revision, or nothing when it does not exist there.
Result<std::optional<std::string>> git_show_file(const std::filesystem::path& root,
                                                 std::string_view revision,
                                                 std::string_view path);

}  // namespace quorvane
