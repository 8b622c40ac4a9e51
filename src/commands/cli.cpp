/*
 * Defines the quorvane command line as a tree of command and argument specs, hands it with the raw
 * arguments to the generic parser, then converts the matched values into the typed Command of the
 * chosen subcommand. Cli::definition rebuilds the tree on each call. parse returns the parser's
 * own exit as it is, and wraps a conversion error as a top-level usage error. The argument ids in
 * the definition must match the ids the converter reads, because values are looked up by id and an
 * unknown id reads as absent.
 */
#include "commands/cli.h"

#include <fmt/format.h>

namespace quorvane {
namespace {

constexpr std::string_view kGroupHelp =
    "Scope to a manifest-declared [[groups]] entry. Repeatable; unioned";
constexpr std::string_view kIdsHelp =
    "Scope to specific requirement ids (comma-separated). Repeatable; unioned with --group";
constexpr std::string_view kFailOnHelp =
    "Lowest priority that fails check. Findings below this level still print but do not "
    "change the exit code. Default: must";

// Flags get only an id and a long name; every other ArgSpec field stays at its default.
ArgSpec flag(std::string id, std::string long_name) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.kind = ArgKind::Flag;
  arg.long_name = std::move(long_name);
  return arg;
}

ArgSpec option(std::string id, std::string long_name, std::string value_name, Repeat repeat,
               std::string_view help = {}) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.kind = ArgKind::Option;
  arg.long_name = std::move(long_name);
  arg.value_name = std::move(value_name);
  arg.repeat = repeat;
  arg.help = std::string(help);
  return arg;
}

// Positionals are marked required, unlike the flags and options built here.
ArgSpec positional(std::string id, std::string value_name, Repeat repeat) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.kind = ArgKind::Positional;
  arg.value_name = std::move(value_name);
  arg.repeat = repeat;
  arg.required = true;
  return arg;
}

// Sets split_commas, matching the comma-separated form that its help text describes.
ArgSpec ids_option() {
  ArgSpec ids = option("ids", "ids", "IDS", Repeat::Many, kIdsHelp);
  ids.split_commas = true;
  return ids;
}

// The default of "must" matches the default that its help text names.
ArgSpec fail_on_option() {
  ArgSpec fail_on = option("fail_on", "fail-on", "LEVEL", Repeat::Once, kFailOnHelp);
  fail_on.default_value = "must";
  return fail_on;
}

CommandSpec leaf(std::string name, std::vector<ArgSpec> args, std::string about = {}) {
  CommandSpec command;
  command.name = std::move(name);
  command.about = std::move(about);
  command.args = std::move(args);
  return command;
}

// lint and review share one argument list, so they take the same --json and --changed-since
// options.
CommandSpec build_definition() {
  // Arguments are listed in registration order, which is also help order.
  std::vector<ArgSpec> agent_args = {flag("json", "json"),
                                     option("changed_since", "changed-since", "REF", Repeat::Once)};
  // change has no arguments of its own, only the compile subcommand; convert_change reads it from
  // the second path element.
  CommandSpec change;
  change.name = "change";
  change.subcommands = {
      leaf("compile", {positional("ids", "REQ-ID", Repeat::Many), flag("json", "json")},
           "Compile declared requirement ids into a Change Contract (SPEC-CHANGE.md)")};

  CommandSpec root;
  root.name = "quorvane";
  root.about = "Trace requirements via [stage->REQ-ID] tags";
  root.version = QUORVANE_VERSION;  // the project version in CMakeLists.txt
  root.subcommands = {
      leaf("list", {option("missing", "missing", "STAGE", Repeat::Many),
                    option("req_type", "type", "TYPE", Repeat::Many),
                    option("group", "group", "NAME", Repeat::Many, kGroupHelp), ids_option(),
                    flag("json", "json")}),
      leaf("trace", {positional("id", "ID", Repeat::Once), flag("json", "json")}),
      leaf("check", {flag("json", "json"), option("req_type", "type", "TYPE", Repeat::Many),
                     option("group", "group", "NAME", Repeat::Many, kGroupHelp), ids_option(),
                     fail_on_option()}),
      leaf("lint", agent_args),
      leaf("review", agent_args),
      change,
  };
  return root;
}

Error missing_argument(std::string_view id) {
  return Error{fmt::format("the following required argument was not provided: {}", id)};
}

// Reads the matched values of one command; the first disagreement with the
// definition is kept as the conversion's error.
class Reader {
 public:
  explicit Reader(const Matches& matches) : matches_(matches) {}

  // An id with no match gives an empty list, so a repeatable option that is left out reads as
  // none.
  std::vector<std::string> list(std::string_view id) {
    auto found = matches_.values.find(id);
    return found == matches_.values.end() ? std::vector<std::string>{} : found->second;
  }

  // A present id with no values reads as absent, just like a missing one.
  std::optional<std::string> optional_text(std::string_view id) {
    auto found = matches_.values.find(id);
    if (found == matches_.values.end() || found->second.empty()) return std::nullopt;
    return found->second.front();
  }

  // A missing value records an error but still returns an empty string, so conversion carries on
  // and finish reports the error.
  std::string text(std::string_view id) {
    std::optional<std::string> value = optional_text(id);
    if (!value) fail(missing_argument(id));
    return value.value_or("");
  }

  // True only for the exact text "true"; a missing flag value also records a missing-argument
  // error through text.
  bool flag(std::string_view id) { return text(id) == "true"; }

  void fail(Error error) {
    if (!error_) error_ = std::move(error);
  }

  // Returns the recorded error in place of the value whenever any read failed, so callers build
  // the whole struct first.
  template <class T>
  Result<T> finish(T value) {
    if (error_) return *error_;
    return value;
  }

 private:
  const Matches& matches_;
  std::optional<Error> error_;
};

Error unrecognized(std::string_view name) {
  return Error{fmt::format("the subcommand '{}' wasn't recognized", name)};
}

Error no_subcommand() { return Error{"a subcommand is required but one was not provided"}; }

// matches.path holds the chosen subcommands from the top: for `change compile`, path[0] is
// "change" and path[1] is "compile".
Result<Command> convert_change(const Matches& matches, Reader& read) {
  if (matches.path.size() < 2) return no_subcommand();
  if (matches.path[1] != "compile") return unrecognized(matches.path[1]);
  Compile compile;
  compile.ids = read.list("ids");
  compile.json = read.flag("json");
  return read.finish<Command>(Change{compile});
}

Result<Command> convert_command(const Matches& matches) {
  Reader read(matches);
  if (matches.path.empty()) return no_subcommand();
  const std::string& name = matches.path.front();
  // Fields are read in the order each struct declares them.
  if (name == "list") {
    List list;
    list.missing = read.list("missing");
    list.req_type = read.list("req_type");
    list.group = read.list("group");
    list.ids = read.list("ids");
    list.json = read.flag("json");
    return read.finish<Command>(std::move(list));
  }
  if (name == "trace") {
    Trace trace;
    trace.id = read.text("id");
    trace.json = read.flag("json");
    return read.finish<Command>(std::move(trace));
  }
  if (name == "check") {
    Check check;
    check.json = read.flag("json");
    check.req_type = read.list("req_type");
    check.group = read.list("group");
    check.ids = read.list("ids");
    check.fail_on = read.text("fail_on");
    return read.finish<Command>(std::move(check));
  }
  if (name == "lint") {
    Lint lint;
    lint.json = read.flag("json");
    lint.changed_since = read.optional_text("changed_since");
    return read.finish<Command>(std::move(lint));
  }
  if (name == "review") {
    Review review;
    review.json = read.flag("json");
    review.changed_since = read.optional_text("changed_since");
    return read.finish<Command>(std::move(review));
  }
  if (name == "change") return convert_change(matches, read);
  // A name that no branch above handles ends here as unrecognized.
  return unrecognized(name);
}

}  // namespace

CommandSpec Cli::definition() { return build_definition(); }

// Converts matched values into a Cli, passing conversion errors through unchanged.
Result<Cli> convert_matches(const Matches& matches) {
  Result<Command> command = convert_command(matches);
  if (!command) return std::move(command).take_error();
  return Cli{std::move(command).value()};
}

// Parser exits come back untouched; conversion errors are reported as top-level usage errors that
// name the program taken from args.
std::variant<Cli, ArgExit> Cli::parse(std::span<const std::string> args) {
  const CommandSpec root = definition();
  std::variant<Matches, ArgExit> matched = parse_args(root, args);
  if (auto* exit = std::get_if<ArgExit>(&matched)) return std::move(*exit);
  Result<Cli> cli = convert_matches(std::get<Matches>(matched));
  if (cli) return std::move(cli).value();
  return top_level_usage_error(root, program_name(root, args), cli.error());
}

}  // namespace quorvane
