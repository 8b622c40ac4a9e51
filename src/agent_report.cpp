/*
 * Renders the reports of the agent-assisted commands in two forms. The text form leads with the
 * program's own findings, or a line saying there are none, then appends the agent prompt
 * unchanged; the JSON form puts the findings and the prompt in one object with a schema version.
 */
#include "agent_report.h"


#include <fmt/format.h>

#include "json_text.h"
#include "output.h"

namespace quorvane {
namespace {

// Empty when nothing is queued, so the heading then has no suffix; 3 and "requirement" give "; 3
// requirements queued for agent review".
std::string queued_suffix(std::size_t queued, std::string_view noun) {
  if (queued == 0) return {};
  const std::string counted = queued == 1 ? std::string(noun) : fmt::format("{}s", noun);
  return fmt::format("; {} {} queued for agent review", queued, counted);
}

}  // namespace

std::string render_agent_text(std::string_view title, const std::vector<Finding>& findings,
                              std::size_t queued, std::string_view noun,
                              std::string_view prompt) {
  const std::string suffix = queued_suffix(queued, noun);
  std::string text;
  if (findings.empty()) {
    text = fmt::format("{}: no deterministic findings{}.\n\n", title, suffix);
  } else {
    text = fmt::format("{} findings ({}){}:\n", title, findings.size(), suffix);
    // Each finding gets its own line indented by two spaces, and a blank line then separates the
    // findings from the prompt.
    for (const Finding& finding : findings) text += fmt::format("  {}\n", format_finding(finding));
    text += "\n";
  }
  text += prompt;
  return text;
}

std::string render_lint_text(const std::vector<Finding>& findings, std::size_t queued,
                             std::string_view prompt) {
  return render_agent_text("Requirement quality", findings, queued, "requirement", prompt);
}

std::string render_agent_json(const std::vector<Finding>& findings, std::string_view prompt) {
  Json doc = Json::object();
  doc["schemaVersion"] = 1;
  doc["findings"] = Json::array();
  for (const Finding& finding : findings) doc["findings"].push_back(json_finding(finding));
  doc["agentPrompt"] = prompt;
  return to_json_text(doc);
}

}  // namespace quorvane
