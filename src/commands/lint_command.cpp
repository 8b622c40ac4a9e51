/*
 * Runs the lint subcommand from the manifest alone, without a trace report: it loads the manifest
 * and, with --changed-since, narrows its requirements to those changed since that revision. It
 * then lints what remains and renders the findings as JSON or text. The exit status is 1 when any
 * finding exists, else 0.
 */
#include "commands/subcommands.h"

#include <utility>

#include "diff/changed_ids.h"
#include "manifest/manifest.h"
#include "report/agent_text.h"
#include "report/lint_json_doc.h"
#include "review/lint.h"

namespace quorvane {

Result<CommandOutput> run_lint(const Lint& args, const std::filesystem::path& root) {
  Result<Manifest> manifest = load_manifest(root);
  if (!manifest) return std::move(manifest).take_error();
  if (args.changed_since) {
    Result<ChangedIds> changed = changed_requirement_ids_since(root, *args.changed_since);
    if (!changed) return std::move(changed).take_error();
    // Requirements whose id is not among the changed ids are dropped before linting, so findings
    // cover only requirements that are new or retitled since the revision.
    std::erase_if(manifest->requirements,
                  [&](const Requirement& r) { return !changed->contains(r.id); });
  }
  const AgentReview review = lint_requirements(*manifest);
  const int status = review.findings.empty() ? 0 : 1;
  if (args.json) {
    return CommandOutput{render_agent_json(review.findings, review.agent_prompt, review.deferred),
                         true, status};
  }
  return CommandOutput{
      render_lint_text(review.findings, review.queued, review.agent_prompt, review.deferred), false,
      status};
}

}  // namespace quorvane
