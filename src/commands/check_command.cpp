/*
 * Runs `check`: it validates --fail-on and the requested types, narrows the loaded report to the
 * chosen groups and ids, and renders that listing. It sets the exit status to 1 when any listed
 * finding is at or above the --fail-on priority.
 */
#include "commands/subcommands.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "commands/listing.h"
#include "commands/load_context.h"
#include "commands/selection.h"
#include "manifest/manifest.h"

namespace quorvane {

Result<CommandOutput> run_check(const Check& args, const std::filesystem::path& root) {
  // The level is checked before the report is loaded, so a bad value fails without reading the
  // repository.
  std::optional<Priority> level = parse_priority(args.fail_on);
  if (!level) {
    return Error{fmt::format(
        "invalid argument: --fail-on expects must, should, or could (got '{}')", args.fail_on)};
  }
  Result<TraceReport> loaded = load_context(root);
  if (!loaded) return std::move(loaded).take_error();
  const TraceReport& report = *loaded;
  if (Status valid = validate_types(report, args.req_type); !valid) return Error{valid.error()};
  Result<Selection> selection = resolve_selection(report, args.group, args.ids);
  if (!selection) return std::move(selection).take_error();
  Listing listing = select_listing(report, {}, args.req_type, *selection);
  CommandOutput output =
      render_listing(report, listing, args.json, *selection, args.group, args.ids);
  // Findings print whatever their severity; only those at or above the level set the exit status.
  const bool fails = std::any_of(listing.findings.begin(), listing.findings.end(),
                                 [&](const Finding* finding) { return finding->severity >= *level; });
  output.exit_status = fails ? 1 : 0;
  return output;
}

}  // namespace quorvane
