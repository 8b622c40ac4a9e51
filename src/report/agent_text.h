// The text reports of the agent-assisted commands, lint and review.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/agent_review.h"
#include "trace/trace.h"

namespace quorvane {

std::string render_agent_text(std::string_view title, const std::vector<Finding>& findings,
                              std::size_t queued, std::string_view noun,
                              std::string_view prompt, const DeferredMessage& deferred = {});

std::string render_lint_text(const std::vector<Finding>& findings, std::size_t queued,
                             std::string_view prompt, const DeferredMessage& deferred = {});

}  // namespace quorvane
