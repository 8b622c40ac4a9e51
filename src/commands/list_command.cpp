/*
 * Runs the list subcommand on an already loaded trace report: validates the --missing and type
 * values, resolves the group and id selection, then filters, sorts and renders the rows.
 */
#include "commands/subcommands.h"

#include <utility>

#include "commands/listing.h"
#include "commands/selection.h"

namespace quorvane {

Result<CommandOutput> run_list(const List& args, const Result<TraceReport>& loaded) {
  // A failed load becomes this command's error, so listing never runs without a report.
  if (!loaded) return Error{loaded.error()};
  const TraceReport& report = *loaded;
  if (Status valid = validate_missing(report, args.missing); !valid) return Error{valid.error()};
  if (Status valid = validate_types(report, args.req_type); !valid) return Error{valid.error()};
  Result<Selection> selection = resolve_selection(report, args.group, args.ids);
  if (!selection) return std::move(selection).take_error();
  Listing listing = select_listing(report, args.missing, args.req_type, *selection);
  return render_listing(report, listing, args.json, *selection, args.group, args.ids);
}

}  // namespace quorvane
