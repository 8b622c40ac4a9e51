// Tag placement review: the prompt that hands every file-evidence tag of the
// trace report to an agent.
#pragma once

#include <span>
#include <string>

#include "diff/changed_lines.h"
#include "review/agent_review.h"
#include "trace/trace.h"

namespace quorvane {

// Keeps only the file evidence on changed lines; sign-offs go too. The
// complete flags stay as the full scan set them.
void keep_changed_evidence(TraceReport& report, const ChangedLines& changed);

// No deterministic findings: only the prompt listing every tag placement.
AgentReview review_placements(const TraceReport& report);

// Requirements without a file tag are left out of the prompt.
std::string render_placement_prompt(std::span<const RequirementReport> rows);

}  // namespace quorvane
