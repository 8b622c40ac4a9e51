// The context of every subcommand but lint: the trace report of the
// repository, built from its manifest, its scan, the evaluation and the
// placement judgement.
#pragma once

#include <filesystem>

#include "platform/result.h"
#include "trace/trace.h"

namespace quorvane {

Result<TraceReport> load_context(const std::filesystem::path& root);

}  // namespace quorvane
