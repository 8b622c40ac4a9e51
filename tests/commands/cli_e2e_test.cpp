/*
 * Runs the binary end to end to check where help, version and usage errors go. Help and version go
 * to standard output with status 0. A missing subcommand prints help on standard error with status
 * 2. Every usage error prints a formatted message on standard error with status 2. usage_error
 * rebuilds that message so each case states only its parts.
 */
#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/help_texts.h"

namespace quorvane::e2e {
namespace {

using testing::help_text;

// Builds the expected usage error: the message, an optional suggestion block, the usage line, and
// a hint that names the command with --help. For example, command "quorvane list" with usage_rest
// " [OPTIONS]" gives "Usage: quorvane list [OPTIONS]" and the hint "try 'quorvane list --help'".
std::string usage_error(const std::string& message, const std::string& command,
                        const std::string& usage_rest, const std::string& suggestion = "") {
  std::string text = "error: " + message + "\n\n";
  // An empty suggestion means none was found, so the block and its blank line are left out.
  if (!suggestion.empty()) text += "  did you mean '" + suggestion + "'?\n\n";
  return text + "Usage: " + command + usage_rest + "\n\nFor more information, try '" + command +
         " --help'.\n";
}

TEST(CliEndToEnd, HelpAndVersionGoToStandardOutput) {
  // The version line is the program name, a space and QUORVANE_VERSION; -V and --version print the
  // same line.
  const std::string version = std::string("quorvane ") + QUORVANE_VERSION + "\n";
  expect_cases({
      {"--help", {}, {"--help"}, help_text(""), "", 0},
      {"-h", {}, {"-h"}, help_text(""), "", 0},
      {"help subcommand", {}, {"help"}, help_text(""), "", 0},
      {"help of a subcommand", {}, {"help", "check"}, help_text("check"), "", 0},
      {"list --help", {}, {"list", "--help"}, help_text("list"), "", 0},
      {"trace -h without its id", {}, {"trace", "-h"}, help_text("trace"), "", 0},
      {"lint --help", {}, {"lint", "--help"}, help_text("lint"), "", 0},
      {"review -h", {}, {"review", "-h"}, help_text("review"), "", 0},
      {"change --help", {}, {"change", "--help"}, help_text("change"), "", 0},
      {"change help compile", {}, {"change", "help", "compile"}, help_text("change compile"),
       "", 0},
      {"change compile --help", {}, {"change", "compile", "--help"},
       help_text("change compile"), "", 0},
      {"-V", {}, {"-V"}, version, "", 0},
      {"--version", {}, {"--version"}, version, "", 0},
  });
}

TEST(CliEndToEnd, MissingSubcommandShowsHelpAsFailure) {
  // Without a subcommand the same text as --help is printed, but as a failure: on standard error
  // with status 2.
  expect_cases({
      {"no arguments", {}, {}, "", help_text(""), 2},
      {"change alone", {}, {"change"}, "", help_text("change"), 2},
  });
}

TEST(CliEndToEnd, UsageErrorsGoToStandardErrorWithStatus2) {
  const std::string top = "quorvane";
  // Invalid UTF-8 is reported with the top-level usage even after trace. -V and --version are
  // accepted only at the top level. A flag or single-valued option given twice is an error rather
  // than the last one winning.
  expect_cases({
      {"unknown subcommand with suggestion", {}, {"lsit"}, "",
       usage_error("unrecognized subcommand 'lsit'", top, " <COMMAND>", "list"), 2},
      {"unknown subcommand under change", {}, {"change", "compil", "REQ-A"}, "",
       usage_error("unrecognized subcommand 'compil'", "quorvane change", " <COMMAND>",
                   "compile"),
       2},
      {"unknown option with suggestion", {}, {"check", "--fail_on", "should"}, "",
       usage_error("unexpected argument '--fail_on' found", "quorvane check", " [OPTIONS]",
                   "--fail-on"),
       2},
      {"version below the top level", {}, {"list", "--version"}, "",
       usage_error("unexpected argument '--version' found", "quorvane list", " [OPTIONS]"), 2},
      {"missing option value", {}, {"lint", "--changed-since"}, "",
       usage_error("a value is required for '--changed-since <REF>' but none was supplied",
                   "quorvane lint", " [OPTIONS]"),
       2},
      {"trace without id", {}, {"trace"}, "",
       usage_error("the following required argument was not provided: <ID>", "quorvane trace",
                   " [OPTIONS] <ID>"),
       2},
      {"change compile without ids", {}, {"change", "compile", "--json"}, "",
       usage_error("the following required argument was not provided: <REQ-ID>...",
                   "quorvane change compile", " [OPTIONS] <REQ-ID>..."),
       2},
      {"surplus positional", {}, {"trace", "REQ-A", "REQ-B"}, "",
       usage_error("unexpected argument 'REQ-B' found", "quorvane trace", " [OPTIONS] <ID>"), 2},
      {"a second subcommand is not run", {}, {"list", "check"}, "",
       usage_error("unexpected argument 'check' found", "quorvane list", " [OPTIONS]"), 2},
      {"flag twice", {}, {"list", "--json", "--json"}, "",
       usage_error("the argument '--json' cannot be used more than once", "quorvane list",
                   " [OPTIONS]"),
       2},
      {"single-valued option twice", {}, {"check", "--fail-on", "should", "--fail-on", "could"},
       "",
       usage_error("the argument '--fail-on <LEVEL>' cannot be used more than once",
                   "quorvane check", " [OPTIONS]"),
       2},
      {"argument not valid Unicode", {}, {"trace", "REQ-\xff"}, "",
       usage_error("invalid UTF-8 was detected in argument 'REQ-\xef\xbf\xbd'", top, " <COMMAND>"),
       2},
  });
}

}  // namespace
}  // namespace quorvane::e2e
