/*
 * Turns a trace report into a prompt asking an agent to judge where file-evidence tags sit, and
 * can first narrow the report to tags on changed lines. render_placement_prompt writes the total
 * tag count, then for each requirement with file evidence a heading and one line per placement,
 * sorted by stage, path, then line; sign-off evidence never appears. review_placements wraps that
 * prompt in an AgentReview with no findings and no deferred writer. keep_changed_evidence edits
 * the report in place, so calling it first limits the prompt to changed tags.
 */
#include "review/placement_review.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "platform/name_on_disk.h"
#include "platform/unicode.h"

namespace quorvane {
namespace {

// Views into the row's stage names and evidence paths: valid only while the row is, which covers
// the one loop pass that uses them.
struct Placement {
  std::string_view stage;
  std::string_view path;
  unsigned line = 0;
};

// File evidence of one row, sorted by stage name, path, then line; sign-offs
// have no location to misplace and are left out.
std::vector<Placement> placements_of(const RequirementReport& row) {
  std::vector<Placement> placements;
  for (const auto& [stage, status] : row.stages) {
    for (const Evidence& evidence : status.evidence) {
      if (const auto* file = std::get_if<FileEvidence>(&evidence)) {
        placements.push_back({stage, file->path, file->line});
      }
    }
  }
  std::stable_sort(placements.begin(), placements.end(),
                   [](const Placement& a, const Placement& b) {
                     return std::tie(a.stage, a.path, a.line) < std::tie(b.stage, b.path, b.line);
                   });
  return placements;
}

// Counts the same FileEvidence entries that placements_of keeps, so the number in the prompt
// matches the lines listed.
std::size_t count_placements(std::span<const RequirementReport> rows) {
  std::size_t count = 0;
  for (const RequirementReport& row : rows) {
    for (const auto& [stage, status] : row.stages) {
      count += static_cast<std::size_t>(std::count_if(
          status.evidence.begin(), status.evidence.end(),
          [](const Evidence& e) { return std::holds_alternative<FileEvidence>(e); }));
    }
  }
  return count;
}

// Starts with a blank because it follows the count.
constexpr std::string_view kIntroduction =
    " tag placement(s) from a quorvane run. Each row below is one piece of file evidence the "
    "scanner found: a requirement, the stage it claims to satisfy, and the location of the "
    "tag.\n\n"
    "Your job: open each file at the given line, read enough surrounding code to judge intent, "
    "and decide whether the tagged code actually serves the named requirement at the named "
    "stage. Flag tags that look wrong; abstain when uncertain.\n\n"
    "If your runtime supports spawning subagents, consider doing so to parallelize the work "
    "\u2014 each requirement section below is independent.\n\n"
    "## Rubric \u2014 `tag-placement`\n\n"
    "Emit a finding when:\n"
    "- the tagged code is not for the named requirement (e.g. `[impl->REQ-LOGIN-001]` sits on "
    "a logout helper),\n"
    "- the stage is wrong for the code (e.g. `[unit->REQ-X]` on production code, or "
    "`[impl->REQ-X]` inside a test),\n"
    "- the tagged code is a stub or `todo!()` that does not implement the claimed behavior,\n"
    "- the code has drifted away from the requirement title since the tag was placed.\n\n"
    "If a tag is borderline or context-dependent, abstain. False positives are more costly "
    "than misses here \u2014 only flag clear mistakes.\n\n"
    "## Tag placements to review\n\n";

constexpr std::string_view kNoPlacements = "(No file-evidence tags found in scan.)\n\n";

constexpr std::string_view kSignoffNote =
    "External (signoff URL) evidence is not in this list \u2014 it is a manifest-declared "
    "pointer with no source location to misplace. Verifying the URL itself is out of scope for "
    "this review.\n\n";

constexpr std::string_view kReportBack =
    "## How to report back\n\n"
    "For each clear concern, emit one finding:\n\n"
    "    {\n"
    "      \"code\": \"requirement_quality\",\n"
    "      \"requirementId\": \"REQ-...\",\n"
    "      \"stage\": \"doc\" | \"impl\" | \"unit\" | \"int\" | \"<custom>\",\n"
    "      \"path\": \"src/...\",\n"
    "      \"line\": 12,\n"
    "      \"criterion\": \"tag-placement\",\n"
    "      \"message\": \"<short reason>\",\n"
    "      \"suggestedAction\": \"remove\" | \"move\" | \"fix-stage\" | \"rewrite-code\" | null\n"
    "    }\n\n"
    "Wrap your response as `{ \"findings\": [ ... ] }`. Read the files yourself with\n"
    "your editor tools \u2014 this prompt deliberately does not include source snippets.\n";

}  // namespace

std::string render_placement_prompt(std::span<const RequirementReport> rows) {
  std::string prompt = "# Tag placement review\n\nYou are reviewing ";
  prompt += std::to_string(count_placements(rows));
  prompt += kIntroduction;
  bool any = false;
  for (const RequirementReport& row : rows) {
    const std::vector<Placement> placements = placements_of(row);
    if (placements.empty()) continue;
    any = true;
    // A title that held a line end could add placements of its own below
    // the heading, or new instructions, so it stays on the heading's line.
    prompt += fmt::format("### {} \u2014 {}\n", row.id,
                          row.title ? one_line(*row.title) : "(no title)");
    for (const Placement& p : placements) {
      // Each line reads like "- impl  src/a.cc:12", with two blanks between stage and location.
      prompt += fmt::format("- {}  {}:{}\n", p.stage, one_line(p.path), p.line);
    }
    prompt += "\n";
  }
  // Exactly one closing note appears: the sign-off note when any tag was listed, otherwise the
  // notice that none were found.
  prompt += any ? kSignoffNote : kNoPlacements;
  prompt += kReportBack;
  return prompt;
}

void keep_changed_evidence(TraceReport& report, const ChangedLines& changed) {
  // Only FileEvidence can pass, so every sign-off is erased; a file is looked up under the name
  // from name_on_disk_or_path, and its line must be in that file's changed set.
  const auto on_changed_line = [&](const Evidence& evidence) {
    const auto* file = std::get_if<FileEvidence>(&evidence);
    if (!file) return false;
    const std::string name(name_on_disk_or_path(file->path, file->name_on_disk));
    const auto lines = changed.find(name);
    return lines != changed.end() && lines->second.contains(file->line);
  };
  for (RequirementReport& row : report.requirements) {
    for (auto& [stage, status] : row.stages) {
      // Stages stay in the row even when all their evidence is erased.
      std::erase_if(status.evidence, [&](const Evidence& e) { return !on_changed_line(e); });
    }
  }
}

AgentReview review_placements(const TraceReport& report) {
  // queued is the number of placements the prompt lists.
  return AgentReview{{}, render_placement_prompt(report.requirements),
                     count_placements(report.requirements), {}};
}

}  // namespace quorvane
