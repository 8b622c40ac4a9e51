/*
 * Resolves a finding's message: its own text, or, when that text is empty and a deferred writer is
 * set, the text that writer produces.
 */
#include "review/agent_review.h"

namespace quorvane {
namespace {

bool is_deferred(const Finding& finding, const DeferredMessage& deferred) {
  return finding.message.empty() && deferred;
}

}  // namespace

void append_message(std::string& out, const Finding& finding, const DeferredMessage& deferred) {
  if (is_deferred(finding, deferred)) {
    deferred(finding, out);
  } else {
    out += finding.message;
  }
}

std::string_view message_of(const Finding& finding, const DeferredMessage& deferred,
                            std::string& scratch) {
  if (!is_deferred(finding, deferred)) return finding.message;
  // Cleared so the returned view holds only this message, until scratch changes.
  scratch.clear();
  deferred(finding, scratch);
  return scratch;
}

}  // namespace quorvane
