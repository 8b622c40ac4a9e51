// Requirement-quality lint: deterministic title checks and the agent prompt
// for the criteria that need judgement.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "review/agent_review.h"
#include "trace/trace.h"

namespace quorvane {

struct Manifest;
struct Requirement;

// The findings of quality_findings and the prompt for the criteria an agent
// judges.
AgentReview lint_requirements(const Manifest& manifest);

// Findings of every check, sorted by requirement id, then criterion.
std::vector<Finding> quality_findings(const Manifest& manifest);

// A finding of `criterion` against the requirement, at its priority.
Finding quality_finding(const Requirement& requirement, std::string_view criterion,
                        std::string message);

// Each check of one title: its finding, or nothing when the title passes.
std::optional<Finding> check_title_length(const Requirement& requirement, std::string_view title);
std::optional<Finding> check_contains_and(const Requirement& requirement, std::string_view title);
std::optional<Finding> check_placeholder_markers(const Requirement& requirement,
                                                 std::string_view title);
std::optional<Finding> check_trailing_etc(const Requirement& requirement, std::string_view title);
// One finding per member of each set of requirements that share a title.
std::vector<Finding> check_duplicate_titles(const std::vector<Requirement>& requirements);

std::string render_quality_prompt(const Manifest& manifest);

}  // namespace quorvane
