/*
 * Works out and renders what list and check show. select_listing keeps the report rows that pass
 * the missing-stage, type and selection filters, sorts them, and keeps the findings for those
 * rows. render_listing turns that listing into the coverage text or JSON with exit status 0.
 */
#include "commands/listing.h"

#include "report/json_doc.h"
#include "report/trace_text.h"

namespace quorvane {

Listing select_listing(const TraceReport& report, const std::vector<std::string>& missing,
                       const std::vector<std::string>& types, const Selection& selection) {
  Listing listing;
  const OptionValues missing_stages(missing);
  const OptionValues wanted_types(types);
  for (const RequirementReport& row : report.requirements) {
    if (matches_missing(row, missing_stages) && matches_type(row, wanted_types) &&
        matches_selection(row, selection)) {
      // Rows are held as pointers into report.requirements, so the report must outlive the
      // listing.
      listing.rows.push_back(&row);
    }
  }
  sort_rows(listing.rows);
  // Findings are chosen from the ids of the kept rows only, after sorting.
  listing.findings = select_findings(report, selected_ids(listing.rows));
  return listing;
}

CommandOutput render_listing(const TraceReport& report, const Listing& listing, bool json,
                             const Selection& selection, const std::vector<std::string>& groups,
                             const std::vector<std::string>& ids) {
  if (json) {
    return {render_trace_json(report, listing.rows, listing.findings,
                              build_json_filter(selection, groups, ids)),
            true, 0};
  }
  return {render_trace_text(report, listing.rows, listing.findings), false, 0};
}

}  // namespace quorvane
