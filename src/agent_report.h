// Reports of the agent-assisted commands (lint, review): text and JSON forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "trace.h"

namespace quorvane {

// What lint and review hand back: findings the program decided itself, and a
// prompt that asks an agent to judge the rest.
struct AgentReview {
  std::vector<Finding> findings;  // sorted by the producer
  std::string agent_prompt;       // ends with its own line end
  std::size_t queued = 0;         // items the prompt hands to the agent
};

std::string render_agent_text(std::string_view title, const std::vector<Finding>& findings,
                              std::size_t queued, std::string_view noun,
                              std::string_view prompt);

std::string render_lint_text(const std::vector<Finding>& findings, std::size_t queued,
                             std::string_view prompt);

// The LintJsonDoc text, without a trailing line end.
std::string render_agent_json(const std::vector<Finding>& findings, std::string_view prompt);

}  // namespace quorvane
