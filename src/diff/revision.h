// What a --changed-since value names: the commits that "git diff REVISION"
// compares, and the messages that blame the value when git fails on them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/git.h"
#include "platform/result.h"

namespace quorvane {

// A revision name as the user gave it, the object id it resolved to, and the
// commit git is asked to take for it: that id, peeled to a commit by the
// command that uses it.
struct RevisionSide {
  std::string name;
  std::string id;
  std::string commit;
};

struct Resolution {
  std::string prefix;  // of the repository root below the top of the work tree
  Comparison comparison;
  std::vector<RevisionSide> sides;
};

// For a range "A..B", A and B; for "A...B", the merge base of A and B, and
// B; else the one commit, compared with the working tree. As git reads it,
// the text is a range only when both sides, split at its first "..", name
// objects (an empty side stands for HEAD); otherwise it is one revision, as
// ":/bump 1..2" is. Each side must name a commit.
Result<Resolution> resolve_revision(const std::filesystem::path& root,
                                    std::string_view revision);

// A git command that took the sides as commits failed: a side that is no
// commit is the user's mistake; otherwise git's own failure stands.
Error command_failure(const std::filesystem::path& root, std::string_view revision,
                      const std::vector<RevisionSide>& sides, Error failure);
Error not_a_commit(std::string_view revision, std::string_view name);

}  // namespace quorvane
