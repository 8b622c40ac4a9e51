// The text reports of the agent-assisted commands, lint and review.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "review/agent_review.h"
#include "trace/trace.h"

namespace quorvane {

// The findings under `title`, then the prompt; `queued` counts the items
// handed to the agent, named by `noun` ("requirement", "tag placement").
std::string render_agent_text(std::string_view title, const std::vector<Finding>& findings,
                              std::size_t queued, std::string_view noun,
                              std::string_view prompt, const DeferredMessage& deferred = {});

// render_agent_text titled "Requirement quality", counting requirements.
std::string render_lint_text(const std::vector<Finding>& findings, std::size_t queued,
                             std::string_view prompt, const DeferredMessage& deferred = {});

}  // namespace quorvane
