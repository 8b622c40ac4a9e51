// The command line of quorvane: the parsed `Cli` record and its parser.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/arg_parser.h"
#include "platform/result.h"

namespace quorvane {

struct List {
  std::vector<std::string> missing;
  std::vector<std::string> req_type;
  std::vector<std::string> group;
  std::vector<std::string> ids;
  bool json = false;
  bool operator==(const List&) const = default;
};

struct Trace {
  std::string id;
  bool json = false;
  bool operator==(const Trace&) const = default;
};

struct Check {
  bool json = false;
  std::vector<std::string> req_type;
  std::vector<std::string> group;
  std::vector<std::string> ids;
  std::string fail_on = "must";
  bool operator==(const Check&) const = default;
};

struct Lint {
  bool json = false;
  std::optional<std::string> changed_since;
  bool operator==(const Lint&) const = default;
};

struct Review {
  bool json = false;
  std::optional<std::string> changed_since;
  bool operator==(const Review&) const = default;
};

struct Compile {
  std::vector<std::string> ids;
  bool json = false;
  bool operator==(const Compile&) const = default;
};

using ChangeCommand = std::variant<Compile>;

struct Change {
  ChangeCommand command;
  bool operator==(const Change&) const = default;
};

// Alternatives in registration order, which is also the order of the help.
using Command = std::variant<List, Trace, Check, Lint, Review, Change>;

struct Cli {
  Command command;
  bool operator==(const Cli&) const = default;

  // Parses the process arguments (the first is the program path). Help,
  // version and usage errors come back as an `ArgExit` for the caller to
  // write; the parser itself never writes or exits.
  static std::variant<Cli, ArgExit> parse(std::span<const std::string> args);

  // The declarative definition of the command line that parsing, help,
  // usage lines and suggestions are all derived from.
  static CommandSpec definition();
};

// Turns matched arguments into a `Cli`; fails only when the matches disagree
// with the definition.
Result<Cli> convert_matches(const Matches& matches);

}  // namespace quorvane
