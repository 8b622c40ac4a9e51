// Reports of the agent-assisted commands (lint, review): text and JSON forms.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "trace/trace.h"

namespace quorvane {

// Appends to `out` the message of a finding that its producer left without
// one. The lint's duplicate-titles message names every other requirement of
// the same title, so the messages of n such requirements together hold n
// squared ids: they are written straight into the report instead of being
// held beside it.
using DeferredMessage = std::function<void(const Finding&, std::string& out)>;

// What lint and review hand back: findings the program decided itself, and a
// prompt that asks an agent to judge the rest.
struct AgentReview {
  std::vector<Finding> findings;  // sorted by the producer
  std::string agent_prompt;       // ends with its own line end
  std::size_t queued = 0;         // items the prompt hands to the agent
  DeferredMessage deferred;       // for the findings whose message is empty; may be unset
};

std::string render_agent_text(std::string_view title, const std::vector<Finding>& findings,
                              std::size_t queued, std::string_view noun,
                              std::string_view prompt, const DeferredMessage& deferred = {});

std::string render_lint_text(const std::vector<Finding>& findings, std::size_t queued,
                             std::string_view prompt, const DeferredMessage& deferred = {});

// The LintJsonDoc text, without a trailing line end.
std::string render_agent_json(const std::vector<Finding>& findings, std::string_view prompt,
                              const DeferredMessage& deferred = {});

}  // namespace quorvane
