/*
 * Renders the lint and review text reports: a heading that counts findings and queued items, one
 * line per finding, then the agent prompt. The text goes through render_at_exact_size, so the
 * whole body is laid out twice, once to measure it and once to fill it.
 */
#include "report/agent_text.h"

#include <fmt/format.h>

#include "report/exact_size.h"
#include "report/trace_text.h"

namespace quorvane {
namespace {

// Empty when nothing is queued. Otherwise the noun is made plural by an appended "s", so 3 and
// "requirement" give "; 3 requirements queued for agent review", while 1 keeps the noun singular.
std::string queued_suffix(std::size_t queued, std::string_view noun) {
  if (queued == 0) return {};
  const std::string counted = queued == 1 ? std::string(noun) : fmt::format("{}s", noun);
  return fmt::format("; {} {} queued for agent review", queued, counted);
}

}  // namespace

std::string render_agent_text(std::string_view title, const std::vector<Finding>& findings,
                              std::size_t queued, std::string_view noun,
                              std::string_view prompt, const DeferredMessage& deferred) {
  const std::string suffix = queued_suffix(queued, noun);
  const std::string heading =
      findings.empty()
          ? fmt::format("{}: no deterministic findings{}.\n\n", title, suffix)
          : fmt::format("{} findings ({}){}:\n", title, findings.size(), suffix);
  // The heading is formatted once, outside the lambda, because the lambda runs in both passes.
  // `line` is rebuilt for each finding, and each one is emitted before it is overwritten.
  std::string line;  // one finding's line at a time
  return render_at_exact_size([&](auto&& emit) {
    emit(heading);
    for (const Finding& finding : findings) {
      line = "  ";
      append_finding_head(line, finding);
      append_message(line, finding, deferred);
      line += '\n';
      emit(line);
    }
    if (!findings.empty()) emit("\n");
    emit(prompt);
  });
}

std::string render_lint_text(const std::vector<Finding>& findings, std::size_t queued,
                             std::string_view prompt, const DeferredMessage& deferred) {
  return render_agent_text("Requirement quality", findings, queued, "requirement", prompt,
                           deferred);
}

}  // namespace quorvane
