// The JSON document of list, check and trace (JsonDoc), as text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/row_refs.h"
#include "trace/trace.h"

namespace quorvane {

// The "filter" member: the --group and --ids values as given, and the ids
// they select.
struct JsonFilter {
  std::vector<std::string> groups;
  std::vector<std::string> ids;
  std::vector<std::string> effective_ids;
};

// With a filter the summary follows the rows passed; without, the whole report.
std::string render_trace_json(const TraceReport& report, const RowRefs& rows,
                              const FindingRefs& findings,
                              const std::optional<JsonFilter>& filter);
// render_trace_json without a filter.
std::string render_requirements_json(const TraceReport& report, const RowRefs& rows,
                                     const FindingRefs& findings);
// Carries every finding of the report, not just those of the rows.
std::string render_requirement_json(const TraceReport& report, const RowRefs& rows);

}  // namespace quorvane
