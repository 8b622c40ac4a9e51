// The step of each subcommand, one file each (list_command.cpp,
// trace_command.cpp, ...): its checks, its report and the document it renders.
#pragma once

#include <filesystem>
#include <string>

#include "commands/cli.h"
#include "platform/result.h"

namespace quorvane {

struct TraceReport;

// One rendered document and the exit status it ends the run with.
struct CommandOutput {
  std::string text;
  bool json = false;
  int exit_status = 0;
};

// `loaded` is what load_context gave: the trace report, or the error that
// the step hands back unchanged.
Result<CommandOutput> run_list(const List& args, const Result<TraceReport>& loaded);
Result<CommandOutput> run_trace(const Trace& args, const Result<TraceReport>& loaded);
// Parses --fail-on before it loads the trace report itself.
Result<CommandOutput> run_check(const Check& args, const std::filesystem::path& root);
Result<CommandOutput> run_lint(const Lint& args, const std::filesystem::path& root);
Result<CommandOutput> run_review(const Review& args, const Result<TraceReport>& loaded,
                                 const std::filesystem::path& root);
Result<CommandOutput> run_change_compile(const Compile& args, const Result<TraceReport>& loaded,
                                         const std::filesystem::path& root);

}  // namespace quorvane
