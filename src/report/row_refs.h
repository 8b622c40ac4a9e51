// Rows and findings chosen for display, borrowed from the report in display
// order: what selection hands to the renderers of list, check and trace.
#pragma once

#include <vector>

#include "trace/trace.h"

namespace quorvane {

using RowRefs = std::vector<const RequirementReport*>;
using FindingRefs = std::vector<const Finding*>;

}  // namespace quorvane
