/*
 * Parses command-line arguments against a tree of CommandSpec. The result is either Matches (the
 * chosen subcommand path and each argument's values by id) or an ArgExit (text, stream and exit
 * status) for help, version and usage errors. parse_args checks that every word is UTF-8.
 * parse_command then descends one subcommand per word, growing the Place's usage name, until a
 * command without subcommands hands the rest to LeafParser. Help pages, usage lines and "did you
 * mean" suggestions are all built from the same specs.
 */
#include "platform/arg_parser.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "platform/unicode.h"

namespace quorvane {
namespace {

// `help` is not a CommandSpec. parse_command recognises it by name, and it is added to the
// Commands section and to subcommand suggestions.
constexpr std::string_view kHelpSubcommand = "help";
constexpr std::string_view kHelpSubcommandText =
    "Print this message or the help of the given subcommand(s)";

// Where the parser stands: the command, and the words that name it in usage
// lines ("quorvane change compile").
struct Place {
  const CommandSpec* command;
  std::string usage_name;
};

// Removes every leading dash, so "--json", "-json" and "json" all compare alike.
std::string_view strip_dashes(std::string_view text) {
  while (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return text;
}

bool looks_like_option(std::string_view arg) {
  // A lone "-" is not an option, so it reaches the positional arguments.
  return arg.size() > 1 && arg.front() == '-';
}

std::string arg_label(const ArgSpec& arg) {
  switch (arg.kind) {
    case ArgKind::Flag:
      return fmt::format("--{}", arg.long_name);
    case ArgKind::Option:
      return fmt::format("--{} <{}>", arg.long_name, arg.value_name);
    case ArgKind::Positional:
      return fmt::format("<{}>{}", arg.value_name, arg.repeat == Repeat::Many ? "..." : "");
  }
  return {};
}

std::string usage_line(const Place& place) {
  const CommandSpec& cmd = *place.command;
  // A command with subcommands shows only "<COMMAND>". Otherwise required positionals appear bare
  // and optional ones in brackets, and a Many positional ends in "...".
  if (!cmd.subcommands.empty()) return fmt::format("{} <COMMAND>", place.usage_name);
  std::string line = fmt::format("{} [OPTIONS]", place.usage_name);
  for (const ArgSpec& arg : cmd.args) {
    if (arg.kind != ArgKind::Positional) continue;
    std::string label = arg_label(arg);
    line += arg.required ? fmt::format(" {}", label) : fmt::format(" [{}]", label);
  }
  return line;
}

// One help section: labels in a column, help texts aligned after them.
using HelpRow = std::pair<std::string, std::string>;

// An empty row list suppresses the whole section, title included. The label column is as wide as
// the longest label, so rows labelled "a" and "abc" start their help texts at the same column. A
// row without help text prints its label alone.
void append_section(std::string& out, std::string_view title, const std::vector<HelpRow>& rows) {
  if (rows.empty()) return;
  std::size_t width = 0;
  for (const auto& [label, text] : rows) width = std::max(width, label.size());
  out += fmt::format("\n{}:\n", title);
  for (const auto& [label, text] : rows) {
    if (text.empty()) {
      out += fmt::format("  {}\n", label);
    } else {
      out += fmt::format("  {:<{}}  {}\n", label, width, text);
    }
  }
}

std::string option_help_text(const ArgSpec& arg) {
  if (!arg.default_value) return arg.help;
  // With help "Output format" and default "text", the row reads "Output format [default: text]".
  // With no help, only the bracket is shown.
  std::string mention = fmt::format("[default: {}]", *arg.default_value);
  return arg.help.empty() ? mention : fmt::format("{} {}", arg.help, mention);
}

std::string help_text(const Place& place) {
  const CommandSpec& cmd = *place.command;
  std::string out;
  if (!cmd.about.empty()) out += fmt::format("{}\n\n", cmd.about);
  out += fmt::format("Usage: {}\n", usage_line(place));

  std::vector<HelpRow> commands;
  for (const CommandSpec& sub : cmd.subcommands) commands.emplace_back(sub.name, sub.about);
  // The implicit `help` entry follows the real subcommands and is listed only when there are any.
  if (!cmd.subcommands.empty()) commands.emplace_back(kHelpSubcommand, kHelpSubcommandText);
  append_section(out, "Commands", commands);

  std::vector<HelpRow> positionals;
  std::vector<HelpRow> options;
  for (const ArgSpec& arg : cmd.args) {
    if (arg.kind == ArgKind::Positional) {
      positionals.emplace_back(arg_label(arg), arg.help);
    } else {
      // Long-only options are indented past the place a short form would take.
      options.emplace_back("    " + arg_label(arg), option_help_text(arg));
    }
  }
  options.emplace_back("-h, --help", "Print help");
  // -h is listed for every command, -V only for one whose version is set.
  if (!cmd.version.empty()) options.emplace_back("-V, --version", "Print version");
  append_section(out, "Arguments", positionals);
  append_section(out, "Options", options);
  return out;
}

ArgExit usage_error(const Place& place, std::string_view message,
                    const std::optional<std::string>& suggestion = std::nullopt) {
  std::string text = fmt::format("error: {}\n\n", message);
  if (suggestion) text += fmt::format("  did you mean '{}'?\n\n", *suggestion);
  text += fmt::format("Usage: {}\n\n", usage_line(place));
  text += fmt::format("For more information, try '{} --help'.\n", place.usage_name);
  // Usage errors go to standard error with status 2. The text holds the message, any suggestion,
  // the usage line and a pointer to --help.
  return ArgExit{std::move(text), Stream::Err, 2};
}

ArgExit help_exit(const Place& place, Stream stream, int status) {
  return ArgExit{help_text(place), stream, status};
}

const CommandSpec* find_subcommand(const CommandSpec& cmd, std::string_view name) {
  for (const CommandSpec& sub : cmd.subcommands) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

std::vector<std::string> subcommand_names(const CommandSpec& cmd) {
  std::vector<std::string> names;
  for (const CommandSpec& sub : cmd.subcommands) names.push_back(sub.name);
  // "help" is a candidate, so a misspelling such as "hlep" (one transposition away) is suggested.
  names.emplace_back(kHelpSubcommand);
  return names;
}

std::vector<std::string> option_names(const CommandSpec& cmd) {
  std::vector<std::string> names;
  for (const ArgSpec& arg : cmd.args) {
    if (arg.kind != ArgKind::Positional) names.push_back("--" + arg.long_name);
  }
  names.emplace_back("--help");
  if (!cmd.version.empty()) names.emplace_back("--version");
  return names;
}

// Edit distance with adjacent transpositions counted as one edit, so "lsit"
// is one step from "list".
std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Optimal string alignment: three rolling rows of the usual table.
  std::vector<std::size_t> before(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
  // Row 0 holds the cost of reaching b's first j characters from an empty prefix, which is j
  // insertions. With an empty `a` the loop never runs and the result is b.size().
  for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      // The i > 1 guard keeps the all-zero `before` from being read on the first row. For "lsit"
      // against "list" at i = j = 3, a[2] = b[1] = 'i' and a[1] = b[2] = 's', so the cell drops to
      // before[1] + 1 = 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        cur[j] = std::min(cur[j], before[j - 2] + 1);
      }
    }
    // After these swaps `before` holds row i-1, `prev` holds row i, and `cur` holds a stale row
    // that the next pass overwrites.
    before.swap(prev);
    prev.swap(cur);
  }
  return prev[b.size()];
}

// The first candidate close enough to `input` to be worth suggesting.
std::optional<std::string> closest_name(std::string_view input,
                                        std::span<const std::string> candidates) {
  // Dashes are left out of the comparison so "-json" still finds "--json";
  // a name is close when at most a third of it has to change.
  std::string_view bare = strip_dashes(input);
  std::optional<std::string> best;
  std::size_t best_distance = 0;
  for (const std::string& candidate : candidates) {
    if (candidate == input) continue;
    std::string_view other = strip_dashes(candidate);
    std::size_t distance = edit_distance(bare, other);
    // A candidate is close when distance * 3 is at most its longer bare length. "lsit" against
    // "list" gives 3 <= 4 and is kept; distance 2 against a four-letter name gives 6 > 4 and is
    // dropped. The strict < below keeps the earliest of equally close candidates.
    if (distance * 3 > std::max(bare.size(), other.size())) continue;
    if (!best || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

ArgExit unexpected_argument(const Place& place, std::string_view arg) {
  // Only the part before '=' is compared, so "--formt=json" is matched against option names as
  // "--formt".
  std::string_view name = arg.substr(0, arg.find('='));
  return usage_error(place, fmt::format("unexpected argument '{}' found", arg),
                     closest_name(name, option_names(*place.command)));
}

ArgExit unrecognized_subcommand(const Place& place, std::string_view name) {
  return usage_error(place, fmt::format("unrecognized subcommand '{}'", name),
                     closest_name(name, subcommand_names(*place.command)));
}

Place enter(const Place& place, const CommandSpec& sub) {
  return Place{&sub, fmt::format("{} {}", place.usage_name, sub.name)};
}

// `help NAME...` under a command: the help of the named subcommand, on
// standard output.
ArgExit help_subcommand(const Place& owner, std::span<const std::string> names) {
  // Each name descends one level from the last one found, and further "help" words are skipped. A
  // -h or --help among the names shows the help of the command `help` was given under.
  Place target = owner;
  for (const std::string& name : names) {
    if (name == "-h" || name == "--help") return help_exit(owner, Stream::Out, 0);
    if (looks_like_option(name)) return unexpected_argument(owner, name);
    if (name == kHelpSubcommand) continue;
    const CommandSpec* sub = find_subcommand(*target.command, name);
    // An unknown name is reported against the level reached so far, with suggestions from that
    // level's subcommands.
    if (sub == nullptr) return unrecognized_subcommand(target, name);
    target = enter(target, *sub);
  }
  return help_exit(target, Stream::Out, 0);
}

const ArgSpec* find_long(const CommandSpec& cmd, std::string_view name) {
  for (const ArgSpec& arg : cmd.args) {
    if (arg.kind != ArgKind::Positional && arg.long_name == name) return &arg;
  }
  return nullptr;
}

void add_value(Matches& matches, const ArgSpec& arg, std::string_view value) {
  std::vector<std::string>& values = matches.values[arg.id];
  if (!arg.split_commas) {
    values.emplace_back(value);
    return;
  }
  // Every comma splits, so an empty piece between two commas is kept.
  std::size_t start = 0;
  while (true) {
    // With split_commas, "a,,b" gives "a", "" and "b", and "a," gives "a" and "". When no comma
    // remains, the count npos - start takes the rest of the value.
    std::size_t comma = value.find(',', start);
    values.emplace_back(value.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

// Matches the arguments of a command without subcommands.
class LeafParser {
 public:
  // Keeps references to the caller's Place and Matches; parse_command runs it as a temporary.
  LeafParser(const Place& place, Matches& matches) : place_(place), matches_(matches) {}

  std::optional<ArgExit> run(std::span<const std::string> args) {
    // pos_ is a member so long_option can consume the next word as a value by advancing it.
    for (pos_ = 0; pos_ < args.size(); ++pos_) {
      const std::string& arg = args[pos_];
      std::optional<ArgExit> exit;
      // The first "--" makes every later word a positional, including a second "--".
      if (!only_positionals_ && arg == "--") {
        only_positionals_ = true;
      } else if (!only_positionals_ && (arg == "-h" || arg == "--help")) {
        return help_exit(place_, Stream::Out, 0);
      } else if (!only_positionals_ && arg.starts_with("--")) {
        exit = long_option(args, arg);
      } else if (!only_positionals_ && looks_like_option(arg)) {
        exit = unexpected_argument(place_, arg);
      } else {
        exit = positional(arg);
      }
      if (exit) return exit;
    }
    // Required positionals are checked only after all words are read. Defaults are filled last, so
    // they never count as a repeat of an argument the words gave.
    if (auto missing = missing_positional()) return missing;
    fill_defaults();
    return std::nullopt;
  }

 private:
  std::optional<ArgExit> long_option(std::span<const std::string> args, std::string_view arg) {
    std::size_t eq = arg.find('=');
    // For "--format=json", eq is 8 and the name is the 6 characters "format". Without '=', the
    // name runs to the end of the word.
    std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
    const ArgSpec* spec = find_long(*place_.command, name);
    if (spec == nullptr) return unexpected_argument(place_, arg);
    // The value map's key serves as the "seen" mark, because any earlier use of the argument
    // created it.
    if (spec->repeat == Repeat::Once && matches_.values.contains(spec->id)) {
      return usage_error(place_, fmt::format("the argument '{}' cannot be used more than once",
                                             arg_label(*spec)));
    }
    if (spec->kind == ArgKind::Flag) {
      if (eq != std::string_view::npos) {
        return usage_error(place_, fmt::format("unexpected value '{}' for '--{}' found; the flag "
                                               "takes no value",
                                               arg.substr(eq + 1), name));
      }
      // A given flag is stored as "true", and fill_defaults stores "false" for an absent one, so
      // every flag ends up with a value.
      matches_.values[spec->id].emplace_back("true");
      return std::nullopt;
    }
    if (eq != std::string_view::npos) {
      add_value(matches_, *spec, arg.substr(eq + 1));
      return std::nullopt;
    }
    // A following word that looks like an option is not taken as the value,
    // so `--changed-since --json` reports the missing value.
    if (pos_ + 1 >= args.size() || looks_like_option(args[pos_ + 1])) {
      return usage_error(place_, fmt::format("a value is required for '{}' but none was supplied",
                                             arg_label(*spec)));
    }
    // The value word is consumed here, so the loop's increment moves past it.
    add_value(matches_, *spec, args[++pos_]);
    return std::nullopt;
  }

  std::optional<ArgExit> positional(std::string_view arg) {
    // Positionals fill in spec order. A Once slot that already holds a value is skipped; a Many
    // slot never is, so it takes every later positional word.
    for (const ArgSpec& spec : place_.command->args) {
      if (spec.kind != ArgKind::Positional) continue;
      auto found = matches_.values.find(spec.id);
      if (found != matches_.values.end() && spec.repeat == Repeat::Once) continue;
      add_value(matches_, spec, arg);
      return std::nullopt;
    }
    // When every slot is full, the extra word is reported without a suggestion.
    return usage_error(place_, fmt::format("unexpected argument '{}' found", arg));
  }

  std::optional<ArgExit> missing_positional() const {
    for (const ArgSpec& spec : place_.command->args) {
      if (spec.kind == ArgKind::Positional && spec.required && !matches_.values.contains(spec.id)) {
        return usage_error(place_, fmt::format("the following required argument was not "
                                               "provided: {}",
                                               arg_label(spec)));
      }
    }
    return std::nullopt;
  }

  void fill_defaults() {
    for (const ArgSpec& spec : place_.command->args) {
      // Values the words supplied are left as given. A non-flag without a default stays absent
      // from the map.
      if (matches_.values.contains(spec.id)) continue;
      if (spec.kind == ArgKind::Flag) {
        matches_.values[spec.id].emplace_back("false");
      } else if (spec.default_value) {
        matches_.values[spec.id].push_back(*spec.default_value);
      }
    }
  }

  const Place& place_;
  Matches& matches_;
  std::size_t pos_ = 0;
  bool only_positionals_ = false;
};

std::optional<ArgExit> parse_command(const Place& place, std::span<const std::string> args,
                                     Matches& matches) {
  const CommandSpec& cmd = *place.command;
  // A command without subcommands parses all its own words. The others look only at the first word
  // and recurse on the rest.
  if (cmd.subcommands.empty()) return LeafParser(place, matches).run(args);
  // A command that needs a subcommand, given nothing, shows its help as a
  // usage failure.
  if (args.empty()) return help_exit(place, Stream::Err, 2);
  const std::string& first = args.front();
  if (first == "-h" || first == "--help") return help_exit(place, Stream::Out, 0);
  // The version is answered only as the first word at a level that has subcommands. It is printed
  // as the command's name and version on standard output with status 0.
  if (!cmd.version.empty() && (first == "-V" || first == "--version")) {
    return ArgExit{fmt::format("{} {}\n", cmd.name, cmd.version), Stream::Out, 0};
  }
  if (looks_like_option(first)) return unexpected_argument(place, first);
  if (first == kHelpSubcommand) return help_subcommand(place, args.subspan(1));
  const CommandSpec* sub = find_subcommand(cmd, first);
  if (sub == nullptr) return unrecognized_subcommand(place, first);
  // The path records each subcommand name in the order they were entered.
  matches.path.push_back(sub->name);
  return parse_command(enter(place, *sub), args.subspan(1), matches);
}

// Every word is checked before any parsing, so a bad word is reported even if it would never be
// read. The word is passed through to_valid_utf8 before it goes into the message.
std::optional<ArgExit> invalid_unicode(const Place& place, std::span<const std::string> args) {
  for (const std::string& arg : args) {
    if (!is_valid_utf8(arg)) {
      return usage_error(place, fmt::format("invalid UTF-8 was detected in argument '{}'",
                                            to_valid_utf8(arg)));
    }
  }
  return std::nullopt;
}

}  // namespace

std::variant<Matches, ArgExit> parse_args(const CommandSpec& root,
                                          std::span<const std::string> args) {
  // The first word names the program and is not parsed; its file name appears in usage lines.
  Place top{&root, program_name(root, args)};
  std::span<const std::string> rest = args.empty() ? args : args.subspan(1);
  if (auto exit = invalid_unicode(top, rest)) return *exit;
  Matches matches;
  if (auto exit = parse_command(top, rest, matches)) return *exit;
  return matches;
}

std::string program_name(const CommandSpec& root, std::span<const std::string> args) {
  // An empty argument list or an empty first word falls back to the root's name. So does a path
  // whose file name part is empty, such as one ending in a separator.
  if (args.empty() || args.front().empty()) return root.name;
  std::string name = std::filesystem::path(args.front()).filename().string();
  return name.empty() ? root.name : to_valid_utf8(name);
}

// Lets callers report a usage error at the top level in the same form, with the given program name
// in the usage line and no suggestion.
ArgExit top_level_usage_error(const CommandSpec& root, std::string_view program,
                              std::string_view message) {
  return usage_error(Place{&root, std::string(program)}, message);
}

}  // namespace quorvane
