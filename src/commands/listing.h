// What list and check show: the rows that pass their filters, the findings
// kept for them, and the coverage report rendered from both.
#pragma once

#include <string>
#include <vector>

#include "commands/selection.h"
#include "commands/subcommands.h"
#include "report/row_refs.h"
#include "trace/trace.h"

namespace quorvane {

// The rows that pass every filter, sorted for display, and the findings kept for them.
struct Listing {
  RowRefs rows;
  FindingRefs findings;
};

// `missing` and `types` are the option values as given, none meaning no filter.
Listing select_listing(const TraceReport& report, const std::vector<std::string>& missing,
                       const std::vector<std::string>& types, const Selection& selection);

// The coverage table, or with `json` the JsonDoc, with exit status 0.
CommandOutput render_listing(const TraceReport& report, const Listing& listing, bool json,
                             const Selection& selection, const std::vector<std::string>& groups,
                             const std::vector<std::string>& ids);

}  // namespace quorvane
