// The context of every subcommand but lint: the trace report of the
// repository, built from its manifest, its scan, the evaluation and the
// placement judgement.
#pragma once

#include <filesystem>

#include "platform/result.h"
#include "trace/trace.h"

namespace quorvane {

// Reads the manifest, scans the repository, and traces and placement-checks
// the evidence: the report every subcommand but lint works from.
Result<TraceReport> load_context(const std::filesystem::path& root);

}  // namespace quorvane
