// The help texts of quorvane and of each subcommand, as `--help` prints
// them, for the tests that expect one.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::testing {

// Compared byte for byte with the program's output, so spacing and the final newline before the
// closing delimiter matter; most commands are listed without a description.
inline constexpr std::string_view kMainHelp = R"(Trace requirements via [stage->REQ-ID] tags

Usage: quorvane <COMMAND>

Commands:
  list
  trace
  check
  lint
  review
  change
  help    Print this message or the help of the given subcommand(s)

Options:
  -h, --help     Print help
  -V, --version  Print version
)";

// The --fail-on line names its default twice, once in prose and once as "[default: must]".
inline constexpr std::string_view kCheckHelp = R"(Usage: quorvane check [OPTIONS]

Options:
      --json
      --type <TYPE>
      --group <NAME>     Scope to a manifest-declared [[groups]] entry. Repeatable; unioned
      --ids <IDS>        Scope to specific requirement ids (comma-separated). Repeatable; unioned with --group
      --fail-on <LEVEL>  Lowest priority that fails check. Findings below this level still print but do not change the exit code. Default: must [default: must]
  -h, --help             Print help
)";

// Holds the same --group and --ids lines as check, but with --json listed last.
inline constexpr std::string_view kListHelp = R"(Usage: quorvane list [OPTIONS]

Options:
      --missing <STAGE>
      --type <TYPE>
      --group <NAME>     Scope to a manifest-declared [[groups]] entry. Repeatable; unioned
      --ids <IDS>        Scope to specific requirement ids (comma-separated). Repeatable; unioned with --group
      --json
  -h, --help             Print help
)";

// Takes exactly one positional <ID>.
inline constexpr std::string_view kTraceHelp = R"(Usage: quorvane trace [OPTIONS] <ID>

Arguments:
  <ID>

Options:
      --json
  -h, --help  Print help
)";

inline constexpr std::string_view kLintHelp = R"(Usage: quorvane lint [OPTIONS]

Options:
      --json
      --changed-since <REF>
  -h, --help                 Print help
)";

// Identical to lint's text apart from the usage line.
inline constexpr std::string_view kReviewHelp = R"(Usage: quorvane review [OPTIONS]

Options:
      --json
      --changed-since <REF>
  -h, --help                 Print help
)";

inline constexpr std::string_view kChangeHelp = R"(Usage: quorvane change <COMMAND>

Commands:
  compile  Compile declared requirement ids into a Change Contract (SPEC-CHANGE.md)
  help     Print this message or the help of the given subcommand(s)

Options:
  -h, --help  Print help
)";

// Opens with the subcommand's description, the same words as its entry in the Commands list of
// kChangeHelp.
inline constexpr std::string_view kChangeCompileHelp = R"(Compile declared requirement ids into a Change Contract (SPEC-CHANGE.md)

Usage: quorvane change compile [OPTIONS] <REQ-ID>...

Arguments:
  <REQ-ID>...

Options:
      --json
  -h, --help  Print help
)";

// The help that `quorvane <path> --help` prints; `path` "" for the program's own.
inline std::string help_text(std::string_view path) {

  // Subcommands are named by their words joined with one space, for example "change compile"; the
  // empty path means the program's own help.
  if (path == "") return std::string(kMainHelp);

  if (path == "check") return std::string(kCheckHelp);

  if (path == "list") return std::string(kListHelp);

  if (path == "trace") return std::string(kTraceHelp);

  if (path == "lint") return std::string(kLintHelp);

  if (path == "review") return std::string(kReviewHelp);

  if (path == "change") return std::string(kChangeHelp);

  if (path == "change compile") return std::string(kChangeCompileHelp);

  // An unknown path gives a readable string instead of failing, so a test comparing against it
  // fails with the path shown in its diff.
  return "no help text for '" + std::string(path) + "'";
}

}  // namespace quorvane::testing
