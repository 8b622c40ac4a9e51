// A small declarative command-line parser: one table of commands and
// arguments from which matching, help, usage lines and suggestions derive.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvane {

enum class ArgKind { Flag, Option, Positional };

// `Many` lets an option repeat (each occurrence adds) or a positional take
// one or more values; `Once` makes a second occurrence a usage error.
enum class Repeat { Once, Many };

struct ArgSpec {
  std::string id;          // the argument identifier, as conversion reads it
  ArgKind kind = ArgKind::Flag;
  std::string long_name;   // shown as --long_name; empty for positionals
  std::string value_name;  // shown as <VALUE_NAME>; empty for flags
  Repeat repeat = Repeat::Once;
  bool required = false;   // positionals only
  bool split_commas = false;
  std::optional<std::string> default_value;
  std::string help;
};

struct CommandSpec {
  std::string name;
  std::string about;
  std::string version;  // non-empty only where -V/--version exist
  std::vector<ArgSpec> args;
  // Non-empty: a subcommand is required and a `help` subcommand is added.
  std::vector<CommandSpec> subcommands;
};

// What a successful match yields: the chosen subcommands, outermost first,
// and every argument's values by id (flags as "true"/"false", absent options
// with a default as that default, other absent arguments left out).
struct Matches {
  std::vector<std::string> path;
  std::map<std::string, std::vector<std::string>, std::less<>> values;
};

enum class Stream { Out, Err };

// Help, version or a usage error: the text to write, where, and the status
// to end with.
struct ArgExit {
  std::string text;
  Stream stream = Stream::Err;
  int status = 2;
  bool operator==(const ArgExit&) const = default;
};

// `args` holds the program path first, then the arguments.
std::variant<Matches, ArgExit> parse_args(const CommandSpec& root,
                                          std::span<const std::string> args);

// The file name of the program path, as usage lines show it.
std::string program_name(const CommandSpec& root, std::span<const std::string> args);

// A usage error laid out against the top-level command.
ArgExit top_level_usage_error(const CommandSpec& root, std::string_view program,
                              std::string_view message);

}  // namespace quorvane
