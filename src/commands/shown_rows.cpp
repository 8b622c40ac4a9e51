/*
 * Keeps the trace report's requirement rows that matches_missing, matches_type and
 * matches_selection all accept, sorts them, and picks findings from the kept rows' ids;
 * render_shown then writes those rows and findings as JSON or text. Shown holds pointers into
 * report.requirements, so the report must outlive it.
 */
#include "commands/shown_rows.h"

#include "report/json_doc.h"
#include "report/trace_text.h"

namespace quorvane {

Shown show_rows(const TraceReport& report, const std::vector<std::string>& missing,
                const std::vector<std::string>& types, const Selection& selection) {
  Shown shown;
  const ValueSet missing_stages(missing);
  const ValueSet wanted_types(types);
  for (const RequirementReport& row : report.requirements) {
    if (matches_missing(row, missing_stages) && matches_type(row, wanted_types) &&
        matches_selection(row, selection)) {
      shown.rows.push_back(&row);
    }
  }
  sort_rows(shown.rows);
  shown.findings = select_findings(report, selected_ids(shown.rows));
  return shown;
}

CommandOutput render_shown(const TraceReport& report, const Shown& shown, bool json,
                           const Selection& selection, const std::vector<std::string>& groups,
                           const std::vector<std::string>& ids) {
  if (json) {
    // Both forms end the run with exit status 0; only the JSON form also gets the filter built
    // from the selection, groups and ids.
    return {render_trace_json(report, shown.rows, shown.findings,
                              build_json_filter(selection, groups, ids)),
            true, 0};
  }
  return {render_trace_text(report, shown.rows, shown.findings), false, 0};
}

}  // namespace quorvane
