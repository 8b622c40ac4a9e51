/*
 * Looks up one requirement by exact id in the loaded trace report and renders it, failing when
 * loading failed or the id is not declared.
 */
#include "commands/subcommands.h"

#include <algorithm>

#include <fmt/format.h>

#include "report/json_doc.h"
#include "report/trace_text.h"

namespace quorvane {

Result<CommandOutput> run_trace(const Trace& args, const Result<TraceReport>& loaded) {
  if (!loaded) return Error{loaded.error()};
  const TraceReport& report = *loaded;
  auto row = std::find_if(report.requirements.begin(), report.requirements.end(),
                          [&](const RequirementReport& r) { return r.id == args.id; });
  if (row == report.requirements.end()) {
    return Error{
        fmt::format("trace error: requirement '{}' is not declared in the manifest", args.id)};
  }
  if (args.json) return CommandOutput{render_requirement_json(report, {&*row}), true, 0};
  // The text form gets only the findings whose requirement_id equals the asked id, in report
  // order; the JSON form above passes just the row.
  FindingRefs own;
  for (const Finding& finding : report.findings) {
    if (finding.requirement_id == args.id) own.push_back(&finding);
  }
  return CommandOutput{render_requirement_text(*row, own, report.stage_order), false, 0};
}

}  // namespace quorvane
