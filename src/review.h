// Tag placement review: the prompt that hands every file-evidence tag of the
// trace report to an agent.
#pragma once

#include <span>
#include <string>

#include "agent_report.h"
#include "trace.h"

namespace quorvane {

AgentReview review_placements(const TraceReport& report);

std::string render_placement_prompt(std::span<const RequirementReport> rows);

}  // namespace quorvane
