/*
 * Builds the trace report every subcommand but lint uses: it loads the manifest, scans the
 * repository with the manifest's roots, excludes, extensions and known stages, then evaluates the
 * trace and adds the placement judgement.
 */
#include "commands/load_context.h"

#include <utility>

#include "manifest/manifest.h"
#include "scan/scan_files.h"
#include "scan/scan_result.h"
#include "trace/placement.h"

namespace quorvane {

Result<TraceReport> load_context(const std::filesystem::path& root) {
  Result<Manifest> manifest = load_manifest(root);
  if (!manifest) return std::move(manifest).take_error();
  const StageSet known_stages = manifest->known_stages();
  const ScanResult scan =
      scan_repository(root, manifest->roots, manifest->exclude, manifest->extensions,
                      manifest->git == GitStrategy::Off, known_stages);
  TraceReport report = evaluate_trace(*manifest, scan);
  PlacementOutcome placement = check_placement(root, *manifest, scan);
  // Placement findings join the evaluated ones, and what placement could not judge is kept on the
  // report.
  merge_findings(report, std::move(placement.findings));
  report.not_placement_judged = placement.not_judged;
  return report;
}

}  // namespace quorvane
