#include "report/agent_text.h"

#include <fmt/format.h>

#include "platform/json_text.h"
#include "report/trace_text.h"

namespace quorvane {
namespace {

std::string queued_suffix(std::size_t queued, std::string_view noun) {
  if (queued == 0) return {};
  const std::string counted = queued == 1 ? std::string(noun) : fmt::format("{}s", noun);
  return fmt::format("; {} {} queued for agent review", queued, counted);
}

bool is_deferred(const Finding& finding, const DeferredMessage& deferred) {
  return finding.message.empty() && deferred;
}

void append_message(std::string& out, const Finding& finding, const DeferredMessage& deferred) {
  if (is_deferred(finding, deferred)) {
    deferred(finding, out);
  } else {
    out += finding.message;
  }
}

// The finding's own message, or the one `deferred` writes into `scratch`.
std::string_view message_of(const Finding& finding, const DeferredMessage& deferred,
                            std::string& scratch) {
  if (!is_deferred(finding, deferred)) return finding.message;
  scratch.clear();
  deferred(finding, scratch);
  return scratch;
}

// One finding as a member of the document's "findings" array: its object in
// the JSON text form, every line indented to the depth of the array's items.
void append_json_finding(std::string& out, const Finding& finding, std::string_view message) {
  JsonFinding view = json_finding(finding);
  view.message = message;
  const std::string object = to_json_text(Json(view));
  constexpr std::string_view kIndent = "    ";
  // Line ends inside texts are escaped, so every line end is the layout's.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = object.find('\n', start);
    out += kIndent;
    if (end == std::string::npos) break;
    out.append(object, start, end + 1 - start);
    start = end + 1;
  }
  out.append(object, start);
}

// Renders a text twice, first to measure it, then into a string of exactly
// that size: a string that grows by doubling holds the old and the new buffer
// at once while it copies, and a lint report may reach a gigabyte. `render`
// calls its argument with each part of the text, in order.
template <class Render>
std::string render_at_exact_size(Render&& render) {
  std::size_t size = 0;
  render([&](std::string_view part) { size += part.size(); });
  std::string text;
  text.reserve(size);
  render([&](std::string_view part) { text += part; });
  return text;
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

// Written member by member rather than as one JSON value, which would hold
// every message and then the whole text beside it.
std::string render_agent_json(const std::vector<Finding>& findings, std::string_view prompt,
                              const DeferredMessage& deferred) {
  const std::string prompt_json = to_json_text(Json(prompt));
  std::string scratch;
  std::string member;  // one finding's object at a time
  return render_at_exact_size([&](auto&& emit) {
    emit("{\n  \"schemaVersion\": 1,\n  \"findings\": [");
    for (std::size_t i = 0; i < findings.size(); ++i) {
      member = i == 0 ? "\n" : ",\n";
      append_json_finding(member, findings[i], message_of(findings[i], deferred, scratch));
      emit(member);
    }
    emit(findings.empty() ? "],\n" : "\n  ],\n");
    emit("  \"agentPrompt\": ");
    emit(prompt_json);
    emit("\n}");
  });
}

}  // namespace quorvane
