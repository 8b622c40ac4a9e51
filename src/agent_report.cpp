#include "agent_report.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <fmt/format.h>

#include "json_text.h"

namespace quorvane {
namespace {

// The one-line text form of a finding, as the trace reports write it.
std::string finding_line(const Finding& finding) {
  std::string line = fmt::format("[{}] {}", priority_as_str(finding.severity), finding.code);
  if (finding.requirement_id) line += fmt::format(" {}", *finding.requirement_id);
  if (finding.criterion) line += fmt::format(" criterion={}", *finding.criterion);
  if (finding.stage) line += fmt::format(" stage={}", *finding.stage);
  if (finding.path) {
    line += finding.line ? fmt::format(" {}:{}", *finding.path, *finding.line)
                         : fmt::format(" {}", *finding.path);
  }
  line += fmt::format(" \u2014 {}", finding.message);
  return line;
}

Json finding_json(const Finding& finding) {
  Json out = Json::object();
  out["code"] = finding.code;
  out["severity"] = priority_as_str(finding.severity);
  if (finding.requirement_id) out["requirementId"] = *finding.requirement_id;
  if (finding.stage) out["stage"] = *finding.stage;
  if (finding.criterion) out["criterion"] = *finding.criterion;
  if (finding.path) out["path"] = *finding.path;
  if (finding.line) out["line"] = *finding.line;
  if (finding.suggested_revision) out["suggestedRevision"] = *finding.suggested_revision;
  out["message"] = finding.message;
  return out;
}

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
    for (const Finding& finding : findings) text += fmt::format("  {}\n", finding_line(finding));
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
  try {
    Json doc = Json::object();
    doc["schemaVersion"] = 1;
    doc["findings"] = Json::array();
    for (const Finding& finding : findings) doc["findings"].push_back(finding_json(finding));
    doc["agentPrompt"] = prompt;
    return to_json_text(doc);
  } catch (const std::exception&) {
    // Building these records cannot fail; if the writer says otherwise the
    // run cannot produce a sound document at all.
    std::fputs("serialize lint result\n", stderr);
    std::abort();
  }
}

}  // namespace quorvane
