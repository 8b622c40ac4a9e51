// The requirements that are new or retitled since a git revision: what
// lint --changed-since keeps.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/result.h"

namespace quorvane {

using ChangedIds = std::unordered_set<std::string>;

// The ids of the working tree's manifest whose title differs from the one
// the manifest at the comparison's first commit gives them, or that it lacks.
Result<ChangedIds> changed_requirement_ids_since(const std::filesystem::path& root,
                                                 std::string_view revision);

}  // namespace quorvane
