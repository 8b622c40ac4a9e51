// The frame of every run: the repository root, dispatch to the subcommand
// steps, and the one place that writes standard output and standard error.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>

#include "commands/cli.h"
#include "commands/subcommands.h"
#include "platform/result.h"

namespace quorvane {

// Runs the parsed command against the repository at `root` and yields its
// document, or the failure message.
Result<CommandOutput> dispatch(const Cli& cli, const std::filesystem::path& root);

// What `run` calls to produce the document; tests put their own in.
using Dispatcher = Result<CommandOutput> (*)(const Cli& cli, const std::filesystem::path& root);

// Takes the current directory as the repository root, runs the command and
// writes its document to `out`; returns the exit status (0 or 1) or the
// failure message, in which case nothing has been written.
Result<int> run(const Cli& cli, std::ostream& out, Dispatcher dispatcher = dispatch);

// The whole program behind `main`: parse, run, write, and the exit status.
// Running out of memory (std::bad_alloc) ends it with "out of memory" on
// `err` and status 2, nothing on `out`.
int run_main(std::span<const std::string> args, std::ostream& out, std::ostream& err,
             Dispatcher dispatcher = dispatch);
// The same, from main's own arguments, writing to standard output and error;
// first it gives the parser runtime an allocator that ends the run the same
// way where the runtime's own would abort.
int run_main(int argc, char** argv);

}  // namespace quorvane
