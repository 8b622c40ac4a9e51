// Comparing with a git revision, as "git diff REF" does (the working tree
// with one commit, or the two commits of a range): changed lines and changed
// requirement ids.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/result.h"

namespace quorvane {

// Path relative to the repository root -> 1-based lines added or changed.
using ChangedLines = std::unordered_map<std::string, std::unordered_set<std::uint64_t>>;
using ChangedIds = std::unordered_set<std::string>;
using TitleMap = std::unordered_map<std::string, std::optional<std::string>>;

// The minimal reading of a manifest: only the id and title of each
// `requirements` entry.
struct Req {
  std::string id;
  std::optional<std::string> title;
};

struct Raw {
  std::vector<Req> requirements;
};

Result<std::string> git_show_prefix(const std::filesystem::path& root);

// Keyed by the paths as they stand in the diff; never fails.
ChangedLines parse_unified_diff(std::string_view diff);

// The commits that "git diff REVISION" compares: one commit with the working
// tree, or for a range two commits' trees ("A..B": A and B; "A...B": the
// merge base of A and B, and B). Each side must name a commit.
struct Comparison {
  std::string base;
  std::optional<std::string> target;  // the working tree when absent
};

Result<Comparison> resolve_comparison(const std::filesystem::path& root,
                                      std::string_view revision);

// The patch "git diff -M" prints for the comparison, without context lines.
Result<std::string> git_diff_patch(const std::filesystem::path& root,
                                   const Comparison& comparison);

Result<ChangedLines> changed_lines_since(const std::filesystem::path& root,
                                         std::string_view revision);

// The file's text at the revision, or nothing when it does not exist there.
Result<std::optional<std::string>> git_show_file(const std::filesystem::path& root,
                                                 std::string_view revision,
                                                 std::string_view path);

Result<Raw> parse_raw(std::string_view manifest_text);
Result<TitleMap> parse_requirement_titles(std::string_view manifest_text);

Result<ChangedIds> changed_requirement_ids_since(const std::filesystem::path& root,
                                                 std::string_view revision);

}  // namespace quorvane
