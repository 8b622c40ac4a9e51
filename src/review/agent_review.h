// What lint and review hand back, and the messages that their producers
// leave to be written straight into the report.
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

// Appends the finding's own message, or the one `deferred` writes.
void append_message(std::string& out, const Finding& finding, const DeferredMessage& deferred);

// The finding's own message, or the one `deferred` writes into `scratch`.
std::string_view message_of(const Finding& finding, const DeferredMessage& deferred,
                            std::string& scratch);

}  // namespace quorvane
