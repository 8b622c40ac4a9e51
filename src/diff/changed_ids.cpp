#include "diff/changed_ids.h"

#include <utility>

#include <fmt/format.h>

#include "diff/revision.h"
#include "manifest/manifest.h"
#include "manifest/requirement_titles.h"
#include "platform/git.h"
#include "platform/read_file.h"

namespace quorvane {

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
