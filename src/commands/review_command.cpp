/*
 * Runs the review subcommand on a copy of the loaded trace report. With --changed-since, only
 * evidence on lines changed since that revision is kept, and git is asked only about files that
 * hold file evidence. Tag placements are then reviewed and the findings rendered as JSON or text,
 * with exit status 1 when any exist.
 */
#include "commands/subcommands.h"

#include <utility>
#include <variant>

#include "diff/changed_lines.h"
#include "platform/name_on_disk.h"
#include "report/agent_text.h"
#include "report/lint_json_doc.h"
#include "review/placement_review.h"

namespace quorvane {
namespace {

// The files whose changed lines decide what is kept: those with file
// evidence, by their names on disk, which is how the diff names them.
WantedPaths evidence_paths(const TraceReport& report) {
  WantedPaths paths;
  for (const RequirementReport& row : report.requirements) {
    for (const auto& [stage, status] : row.stages) {
      for (const Evidence& evidence : status.evidence) {
        if (const auto* file = std::get_if<FileEvidence>(&evidence)) {
          // Paths go into a set, so a file cited by several stages or requirements is named to git
          // once.
          paths.emplace(name_on_disk_or_path(file->path, file->name_on_disk));
        }
      }
    }
  }
  return paths;
}

}  // namespace

Result<CommandOutput> run_review(const Review& args, const Result<TraceReport>& loaded,
                                 const std::filesystem::path& root) {
  if (!loaded) return Error{loaded.error()};
  // The report is copied because keep_changed_evidence edits it while the loaded one is shared as
  // const.
  TraceReport report = *loaded;
  if (args.changed_since) {
    Result<ChangedLines> changed =
        changed_lines_since(root, *args.changed_since, evidence_paths(report));
    if (!changed) return std::move(changed).take_error();
    keep_changed_evidence(report, *changed);
  }
  const AgentReview review = review_placements(report);
  const int status = review.findings.empty() ? 0 : 1;
  if (args.json) {
    return CommandOutput{render_agent_json(review.findings, review.agent_prompt), true, status};
  }
  return CommandOutput{render_agent_text("Tag placement review", review.findings, review.queued,
                                         "tag placement", review.agent_prompt),
                       false, status};
}

}  // namespace quorvane
