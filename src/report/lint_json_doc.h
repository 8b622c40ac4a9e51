// LintJsonDoc, the JSON document of lint and review.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "review/agent_review.h"
#include "trace/trace.h"

namespace quorvane {

// The LintJsonDoc text, without a trailing line end.
std::string render_agent_json(const std::vector<Finding>& findings, std::string_view prompt,
                              const DeferredMessage& deferred = {});

}  // namespace quorvane
