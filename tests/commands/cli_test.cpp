/*
 * Tests the command-line layer in process, without running any command. Cli::parse turns an
 * argument vector into either a Command value or an ArgExit holding text, stream and status. The
 * help texts are compared in full, and convert_matches and top_level_usage_error are driven
 * directly with hand-made Matches. Helpers prepend a program path and build the expected List,
 * Check and Compile values, so each table row states only its arguments and result. Rows run under
 * SCOPED_TRACE so a failure names its row.
 */
#include "commands/cli.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/arg_parser.h"
#include "support/help_texts.h"

namespace quorvane {
namespace {

using testing::help_text;

// Cli::parse expects the program path as the first element, as argv gives it; only its file name
// shows up in usage lines.
std::variant<Cli, ArgExit> parse(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/local/bin/quorvane");
  return Cli::parse(args);
}

// The help that `quorvane <path...> --help` hands back.
std::string help_of(std::vector<std::string> path) {
  // Appending --help makes parse return the help as an ArgExit. std::get throws bad_variant_access
  // if the path instead parses into a command.
  path.push_back("--help");
  return std::get<ArgExit>(parse(std::move(path))).text;
}

// Expected List for a row; fields not passed keep their default-constructed values.
List list_with(std::vector<std::string> missing, std::vector<std::string> types,
               std::vector<std::string> groups, std::vector<std::string> ids, bool json) {
  List list;
  list.missing = std::move(missing);
  list.req_type = std::move(types);
  list.group = std::move(groups);
  list.ids = std::move(ids);
  list.json = json;
  return list;
}

// Like list_with, for Check; fail_on is passed explicitly because the parser fills in must when
// the option is absent.
Check check_with(std::vector<std::string> types, std::vector<std::string> ids,
                 std::string fail_on, bool json) {
  Check check;
  check.req_type = std::move(types);
  check.ids = std::move(ids);
  check.fail_on = std::move(fail_on);
  check.json = json;
  return check;
}

Compile compile_with(std::vector<std::string> ids, bool json) {
  Compile compile;
  compile.ids = std::move(ids);
  compile.json = json;
  return compile;
}

TEST(CliParse, AcceptedCommandLines) {
  // Values with changed_since set are built by hand because the helpers above cover only List,
  // Check and Compile.
  Lint lint_since;
  lint_since.changed_since = "HEAD~1";
  Review review_since;
  review_since.json = true;
  review_since.changed_since = "main";
  Lint lint_json_since;
  lint_json_since.json = true;
  lint_json_since.changed_since = "HEAD";
  // The ref may be empty: --changed-since= is accepted and gives an empty string.
  Lint lint_empty_ref;
  lint_empty_ref.changed_since = "";

  struct Row {
    std::string name;
    std::vector<std::string> args;
    Command expected;
  };
  // Worked split: --ids ,REQ-A,, cuts at its three commas into four pieces (empty, REQ-A, empty,
  // empty), and --ids= adds one more empty piece, giving five ids in order. --type and --missing
  // keep their commas, and change compile ids are never split. The parser accepts an unknown
  // --fail-on value such as high; the check end-to-end tests show the level being rejected only
  // when the command runs. After --, a word starting with a dash is taken as the id.
  const std::vector<Row> rows = {
      {"list without options", {"list"}, List{}},
      {"ids split at every comma, repeated options unioned in order",
       {"list", "--ids", "REQ-A,REQ-B", "--ids", "REQ-C", "--group", "core", "--group", "extra"},
       list_with({}, {}, {"core", "extra"}, {"REQ-A", "REQ-B", "REQ-C"}, false)},
      {"empty comma pieces kept",
       {"list", "--ids", ",REQ-A,,", "--ids="},
       list_with({}, {}, {}, {"", "REQ-A", "", "", ""}, false)},
      {"type and missing never split",
       {"list", "--type", "A,B", "--missing=doc,impl", "--json"},
       list_with({"doc,impl"}, {"A,B"}, {}, {}, true)},
      {"check default level", {"check"}, check_with({}, {}, "must", false)},
      {"check level after = and unknown values accepted",
       {"check", "--json", "--fail-on=high", "--type", "X", "--ids", "NOPE"},
       check_with({"X"}, {"NOPE"}, "high", true)},
      {"trace with flag before id", {"trace", "--json", "REQ-A"}, Trace{"REQ-A", true}},
      {"trace id after -- may start with a dash", {"trace", "--", "-REQ"}, Trace{"-REQ", false}},
      {"lint without ref", {"lint"}, Lint{}},
      {"lint with ref", {"lint", "--changed-since", "HEAD~1"}, lint_since},
      {"lint with empty ref", {"lint", "--changed-since="}, lint_empty_ref},
      {"review with ref after =", {"review", "--changed-since=main", "--json"}, review_since},
      {"change compile ids and json",
       {"change", "compile", "REQ-A", "REQ-B", "--json"},
       Change{compile_with({"REQ-A", "REQ-B"}, true)}},
      {"a flag does not take the next word as its value",
       {"change", "compile", "--json", "REQ-A"},
       Change{compile_with({"REQ-A"}, true)}},
      {"an option takes exactly one word",
       {"lint", "--changed-since", "HEAD", "--json"},
       lint_json_since},
      {"change compile does not split commas",
       {"change", "compile", "REQ-A,REQ-B"},
       Change{compile_with({"REQ-A,REQ-B"}, false)}},
      {"non-ASCII text is accepted", {"trace", "REQ-\xc3\x89"}, Trace{"REQ-\xc3\x89", false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::variant<Cli, ArgExit> parsed = parse(row.args);
    ASSERT_TRUE(std::holds_alternative<Cli>(parsed)) << std::get<ArgExit>(parsed).text;
    // Compares the whole Command variant, so a wrong subcommand kind or any differing field fails
    // the row.
    EXPECT_EQ(std::get<Cli>(parsed).command, row.expected);
  }
}

// An explicit help or version request goes to standard output with 0. A missing subcommand prints
// the same help to standard error with 2.
TEST(CliParse, HelpAndVersionExits) {
  struct Row {
    std::vector<std::string> args;
    std::string text;
    Stream stream;
    int status;
  };
  const std::string version = std::string("quorvane ") + QUORVANE_VERSION + "\n";
  // help path, path help and path --help all give the same text, and help --help shows the
  // top-level help.
  const std::vector<Row> rows = {
      {{}, help_text(""), Stream::Err, 2},
      {{"change"}, help_text("change"), Stream::Err, 2},
      {{"--help"}, help_text(""), Stream::Out, 0},
      {{"-h"}, help_text(""), Stream::Out, 0},
      {{"help"}, help_text(""), Stream::Out, 0},
      {{"help", "check"}, help_text("check"), Stream::Out, 0},
      {{"help", "change", "compile"}, help_text("change compile"), Stream::Out, 0},
      {{"change", "help"}, help_text("change"), Stream::Out, 0},
      {{"change", "help", "compile"}, help_text("change compile"), Stream::Out, 0},
      {{"change", "--help"}, help_text("change"), Stream::Out, 0},
      {{"help", "--help"}, help_text(""), Stream::Out, 0},
      {{"change", "compile", "-h"}, help_text("change compile"), Stream::Out, 0},
      // Help wins over a missing required positional and over later errors.
      {{"trace", "--help"}, help_text("trace"), Stream::Out, 0},
      {{"list", "-h", "--nosuch"}, help_text("list"), Stream::Out, 0},
      {{"-V"}, version, Stream::Out, 0},
      {{"--version"}, version, Stream::Out, 0},
  };
  // The trace label is the arguments joined with trailing spaces; a row with no arguments gets an
  // empty label.
  for (const Row& row : rows) {
    std::string name;
    for (const std::string& arg : row.args) name += arg + " ";
    SCOPED_TRACE(name);
    std::variant<Cli, ArgExit> parsed = parse(row.args);
    ASSERT_TRUE(std::holds_alternative<ArgExit>(parsed));
    EXPECT_EQ(std::get<ArgExit>(parsed), (ArgExit{row.text, row.stream, row.status}));
  }
}

// Each row must yield an ArgExit on standard error with status 2, whose text the loop rebuilds
// from the message, the optional suggestion and the usage line.
TEST(CliParse, UsageErrors) {
  struct Row {
    std::vector<std::string> args;
    std::string message;
    std::optional<std::string> suggestion;
    std::string usage;
  };
  // Worked distances: -json and --json both reduce to json with zero edits, and jsno is one swap
  // from json, within a third of 4. mssng needs two inserted letters to become missing, within a
  // third of 7 (2.33), but msng needs three, so nothing is offered. check has no --missing and no
  // option close enough, so none is suggested. In the --group row, the following --json is not
  // taken as --group's value.
  const std::vector<Row> rows = {
      {{"lsit"}, "unrecognized subcommand 'lsit'", "list", "quorvane <COMMAND>"},
      {{"frobnicate"}, "unrecognized subcommand 'frobnicate'", std::nullopt, "quorvane <COMMAND>"},
      {{"change", "compil"}, "unrecognized subcommand 'compil'", "compile",
       "quorvane change <COMMAND>"},
      {{"help", "chek"}, "unrecognized subcommand 'chek'", "check", "quorvane <COMMAND>"},
      {{""}, "unrecognized subcommand ''", std::nullopt, "quorvane <COMMAND>"},
      {{"--json"}, "unexpected argument '--json' found", std::nullopt, "quorvane <COMMAND>"},
      {{"list", "--jsn"}, "unexpected argument '--jsn' found", "--json", "quorvane list [OPTIONS]"},
      {{"list", "-json"}, "unexpected argument '-json' found", "--json", "quorvane list [OPTIONS]"},
      // A swap of two neighbours is one edit; a name is suggested when at most a
      // third of it has to change, dashes left out.
      {{"list", "--jsno"}, "unexpected argument '--jsno' found", "--json", "quorvane list [OPTIONS]"},
      {{"list", "--id"}, "unexpected argument '--id' found", "--ids", "quorvane list [OPTIONS]"},
      {{"list", "-type"}, "unexpected argument '-type' found", "--type", "quorvane list [OPTIONS]"},
      {{"list", "--mssng"}, "unexpected argument '--mssng' found", "--missing",
       "quorvane list [OPTIONS]"},
      {{"list", "--msng"}, "unexpected argument '--msng' found", std::nullopt,
       "quorvane list [OPTIONS]"},
      {{"list", "--x"}, "unexpected argument '--x' found", std::nullopt, "quorvane list [OPTIONS]"},
      {{"check", "--fail_on=could"}, "unexpected argument '--fail_on=could' found", "--fail-on",
       "quorvane check [OPTIONS]"},
      {{"check", "--missing", "doc"}, "unexpected argument '--missing' found", std::nullopt,
       "quorvane check [OPTIONS]"},
      {{"list", "--version"}, "unexpected argument '--version' found", std::nullopt,
       "quorvane list [OPTIONS]"},
      {{"lint", "-V"}, "unexpected argument '-V' found", std::nullopt, "quorvane lint [OPTIONS]"},
      {{"check", "--fail-on"}, "a value is required for '--fail-on <LEVEL>' but none was supplied",
       std::nullopt, "quorvane check [OPTIONS]"},
      {{"lint", "--changed-since"},
       "a value is required for '--changed-since <REF>' but none was supplied", std::nullopt,
       "quorvane lint [OPTIONS]"},
      {{"list", "--group", "--json"},
       "a value is required for '--group <NAME>' but none was supplied", std::nullopt,
       "quorvane list [OPTIONS]"},
      {{"trace"}, "the following required argument was not provided: <ID>", std::nullopt,
       "quorvane trace [OPTIONS] <ID>"},
      {{"change", "compile", "--json"},
       "the following required argument was not provided: <REQ-ID>...", std::nullopt,
       "quorvane change compile [OPTIONS] <REQ-ID>..."},
      {{"trace", "REQ-A", "REQ-B"}, "unexpected argument 'REQ-B' found", std::nullopt,
       "quorvane trace [OPTIONS] <ID>"},
      {{"list", "check"}, "unexpected argument 'check' found", std::nullopt,
       "quorvane list [OPTIONS]"},
      {{"list", "--json", "--json"}, "the argument '--json' cannot be used more than once",
       std::nullopt, "quorvane list [OPTIONS]"},
      {{"check", "--fail-on", "should", "--fail-on", "could"},
       "the argument '--fail-on <LEVEL>' cannot be used more than once", std::nullopt,
       "quorvane check [OPTIONS]"},
      {{"review", "--changed-since=a", "--changed-since=b"},
       "the argument '--changed-since <REF>' cannot be used more than once", std::nullopt,
       "quorvane review [OPTIONS]"},
      {{"list", "--json=yes"}, "unexpected value 'yes' for '--json' found; the flag takes no value",
       std::nullopt, "quorvane list [OPTIONS]"},
      {{"trace", "REQ-\xff"}, "invalid UTF-8 was detected in argument 'REQ-\xef\xbf\xbd'",
       std::nullopt, "quorvane <COMMAND>"},
  };
  for (const Row& row : rows) {
    std::string name;
    for (const std::string& arg : row.args) name += arg + " ";
    SCOPED_TRACE(name);
    std::variant<Cli, ArgExit> parsed = parse(row.args);
    ASSERT_TRUE(std::holds_alternative<ArgExit>(parsed));
    std::string expected = "error: " + row.message + "\n\n";
    if (row.suggestion) expected += "  did you mean '" + *row.suggestion + "'?\n\n";
    // Worked: the hint command is the usage line cut before " [OPTIONS]" and then before "
    // <COMMAND>". "quorvane change compile [OPTIONS] <REQ-ID>..." becomes "quorvane change
    // compile". "quorvane <COMMAND>" has no " [OPTIONS]", so find returns npos, substr keeps the
    // whole line, and the second cut leaves "quorvane".
    std::string command = row.usage.substr(0, row.usage.find(" [OPTIONS]"));
    command = command.substr(0, command.find(" <COMMAND>"));
    expected += "Usage: " + row.usage + "\n\nFor more information, try '" + command +
                " --help'.\n";
    EXPECT_EQ(std::get<ArgExit>(parsed), (ArgExit{expected, Stream::Err, 2}));
  }
}

// Only the file name of the program path is used: ./build/qv gives qv in both the usage line and
// the --help hint.
TEST(CliParse, UsageLinesNameTheProgramFile) {
  std::vector<std::string> args = {"./build/qv", "lsit"};
  std::variant<Cli, ArgExit> parsed = Cli::parse(args);
  ASSERT_TRUE(std::holds_alternative<ArgExit>(parsed));
  EXPECT_NE(std::get<ArgExit>(parsed).text.find("Usage: qv <COMMAND>\n"), std::string::npos);
  EXPECT_NE(std::get<ArgExit>(parsed).text.find("try 'qv --help'"), std::string::npos);
}

// Help shows only what the command definition declares. Subcommands and options without an about
// text appear as bare names, while the help entries always carry one. A default is appended in
// brackets after the option's text. Option names are padded to one column set by the longest
// entry, such as --fail-on <LEVEL> under check.
TEST(CliHelp, ShowsWhatTheDefinitionDeclares) {
  EXPECT_EQ(help_of({}),
            "Trace requirements via [stage->REQ-ID] tags\n"
            "\n"
            "Usage: quorvane <COMMAND>\n"
            "\n"
            "Commands:\n"
            "  list\n"
            "  trace\n"
            "  check\n"
            "  lint\n"
            "  review\n"
            "  change\n"
            "  help    Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Options:\n"
            "  -h, --help     Print help\n"
            "  -V, --version  Print version\n");
  EXPECT_EQ(help_of({"check"}),
            "Usage: quorvane check [OPTIONS]\n"
            "\n"
            "Options:\n"
            "      --json\n"
            "      --type <TYPE>\n"
            "      --group <NAME>     Scope to a manifest-declared [[groups]] entry. "
            "Repeatable; unioned\n"
            "      --ids <IDS>        Scope to specific requirement ids (comma-separated). "
            "Repeatable; unioned with --group\n"
            "      --fail-on <LEVEL>  Lowest priority that fails check. Findings below this "
            "level still print but do not change the exit code. Default: must "
            "[default: must]\n"
            "  -h, --help             Print help\n");
  EXPECT_EQ(help_of({"change", "compile"}),
            "Compile declared requirement ids into a Change Contract (SPEC-CHANGE.md)\n"
            "\n"
            "Usage: quorvane change compile [OPTIONS] <REQ-ID>...\n"
            "\n"
            "Arguments:\n"
            "  <REQ-ID>...\n"
            "\n"
            "Options:\n"
            "      --json\n"
            "  -h, --help  Print help\n");
  EXPECT_EQ(help_of({"list"}),
            "Usage: quorvane list [OPTIONS]\n"
            "\n"
            "Options:\n"
            "      --missing <STAGE>\n"
            "      --type <TYPE>\n"
            "      --group <NAME>     Scope to a manifest-declared [[groups]] entry. "
            "Repeatable; unioned\n"
            "      --ids <IDS>        Scope to specific requirement ids (comma-separated). "
            "Repeatable; unioned with --group\n"
            "      --json\n"
            "  -h, --help             Print help\n");
}

// convert_matches turns already-matched arguments, a subcommand path plus values by argument name,
// into a Cli. Matches that lack a subcommand or a required value still fail, with a message naming
// the argument by its internal name, such as fail_on.
TEST(CliConvert, DisagreeingMatchesFailWithTheirMessage) {
  struct Row {
    std::vector<std::string> path;
    // std::less<> is the transparent comparator, so the map can be searched with string literals
    // or views without building a std::string.
    std::map<std::string, std::vector<std::string>, std::less<>> values;
    std::string message;
  };
  // list lacks json, check has json but no fail_on, and trace has json but no id; an unknown
  // subcommand is reported as not recognized.
  const std::vector<Row> rows = {
      {{}, {}, "a subcommand is required but one was not provided"},
      {{"nope"}, {}, "the subcommand 'nope' wasn't recognized"},
      {{"change"}, {}, "a subcommand is required but one was not provided"},
      {{"change", "nope"}, {}, "the subcommand 'nope' wasn't recognized"},
      {{"list"}, {}, "the following required argument was not provided: json"},
      {{"check"}, {{"json", {"false"}}}, "the following required argument was not provided: fail_on"},
      {{"trace"}, {{"json", {"false"}}}, "the following required argument was not provided: id"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    Result<Cli> cli = convert_matches(Matches{row.path, row.values});
    ASSERT_FALSE(cli.ok());
    EXPECT_EQ(cli.error(), row.message);
  }
}

TEST(CliConvert, ConversionErrorUsesTopLevelLayout) {
  // A conversion error gets the top-level usage layout with no suggestion, on standard error with
  // status 2.
  ArgExit exit = top_level_usage_error(Cli::definition(), "quorvane", "a subcommand is required "
                                       "but one was not provided");
  EXPECT_EQ(exit, (ArgExit{"error: a subcommand is required but one was not provided\n\n"
                           "Usage: quorvane <COMMAND>\n\n"
                           "For more information, try 'quorvane --help'.\n",
                           Stream::Err, 2}));
}

}  // namespace
}  // namespace quorvane
