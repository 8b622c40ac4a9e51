#include "report/contract_text.h"

#include <unordered_map>

#include <fmt/format.h>

#include "platform/unicode.h"
#include "report/trace_text.h"

namespace quorvane {
namespace {

constexpr std::string_view kDash = " \xE2\x80\x94 ";  // em dash

std::string joined_evidence(const std::vector<Evidence>& evidence) {
  std::string text;
  for (const auto& item : evidence) {
    if (!text.empty()) text += ", ";
    text += format_evidence(item);
  }
  return text;
}

std::string header_text(const ChangeContract& contract) {
  return fmt::format(
      "Change Contract: {} target(s), {} obligation(s) ({} unsatisfied), {} related, "
      "{} context file(s), {} finding(s)\n",
      contract.targets.size(), contract.obligations.size(), unsatisfied_count(contract),
      contract.related.size(), contract.context_files.size(), contract.findings.size());
}

// The obligations of each target id, in contract order, found once for all
// targets rather than by a walk of every obligation per target.
using ObligationsById = std::unordered_map<std::string_view, std::vector<const Obligation*>>;

ObligationsById obligations_by_id(const ChangeContract& contract) {
  ObligationsById by_id;
  for (const auto& obligation : contract.obligations) {
    by_id[obligation.requirement_id].push_back(&obligation);
  }
  return by_id;
}

void append_target(std::string& text, const RequirementReport& target,
                   const ObligationsById& obligations) {
  text += "\nTarget " + target.id;
  if (target.title) text += fmt::format("{}{}", kDash, *target.title);
  text += "\n";
  const auto found = obligations.find(target.id);
  if (found == obligations.end()) return;
  for (const Obligation* obligation : found->second) {
    // Both status words are seven wide so the stage column lines up.
    text += fmt::format("  {} {:<6} {}\n", obligation->satisfied ? "ok     " : "MISSING",
                        obligation->stage, joined_evidence(obligation->evidence));
  }
}

std::string related_text(const std::vector<RelatedRequirement>& related) {
  if (related.empty()) return {};
  std::string text = "\nRelated (share evidence files with a target):\n";
  for (const auto& requirement : related) {
    text += "  " + requirement.id + " via ";
    for (std::size_t i = 0; i < requirement.shared_files.size(); ++i) {
      if (i > 0) text += ", ";
      text += one_line(requirement.shared_files[i]);
    }
    text += "\n";
  }
  return text;
}

std::string context_text(const std::vector<ContextFile>& files) {
  if (files.empty()) return {};
  std::string text = "\nContext files:\n";
  for (const auto& file : files) {
    text += fmt::format("  {}\n", one_line(file.path));
    for (const auto& tag : file.tags) {
      text += fmt::format("    line {}: [{}->{}]", tag.line, tag.stage, tag.requirement_id);
      // A symbol is source text and may span lines (`operator\n==`).
      if (tag.enclosing_symbol) text += " in " + one_line(*tag.enclosing_symbol);
      text += "\n";
    }
  }
  return text;
}

// A line number is only shown together with its path.
std::string finding_head(const Finding& finding) {
  std::string head(finding.code);
  if (finding.path) {
    // In two steps: GCC 12 warns, falsely, of overlapping copies (-Wrestrict)
    // in a literal + a temporary string once it inlines them at -O3.
    head += ' ';
    head += one_line(*finding.path);
    if (finding.line) head += fmt::format(":{}", *finding.line);
  }
  if (finding.requirement_id) head += " " + *finding.requirement_id;
  return head;
}

std::string findings_text(const std::vector<Finding>& findings) {
  if (findings.empty()) return {};
  std::string text = "\nFindings:\n";
  for (const auto& finding : findings) {
    text += fmt::format("  {}{}{}\n", finding_head(finding), kDash, finding.message);
  }
  return text;
}

}  // namespace

std::string render_contract_text(const ChangeContract& contract) {
  std::string text = header_text(contract);
  const ObligationsById obligations = obligations_by_id(contract);
  for (const auto& target : contract.targets) append_target(text, target, obligations);
  text += related_text(contract.related);
  text += context_text(contract.context_files);
  text += findings_text(contract.findings);
  return text;
}

}  // namespace quorvane
