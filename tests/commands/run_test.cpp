/*
 * Tests run_main with string streams in place of stdout and stderr, and with Dispatcher stubs in
 * place of real subcommands. Captured bundles the written text and the status, with equality and a
 * printer so gtest can show mismatches. The rows check that plain text is written verbatim, that
 * JSON gets one added line end, and that status 1 still writes the document. An Error or
 * std::bad_alloc becomes a stderr message with status 2. Further tests check the root passed to
 * the command, an unwritable output stream, and parser exits that never reach the dispatcher.
 */
#include "commands/run.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>

namespace quorvane {
namespace {

struct Captured {
  std::string out;
  std::string err;
  int status;
  bool operator==(const Captured&) const = default;
};

// Lets gtest print a Captured in EXPECT_EQ failure messages.
std::ostream& operator<<(std::ostream& os, const Captured& c) {
  return os << "{out=" << testing::PrintToString(c.out) << ", err="
            << testing::PrintToString(c.err) << ", status=" << c.status << "}";
}

// The first argument is the program name, so the default runs "list".
Captured run_with(Dispatcher dispatcher, std::vector<std::string> args = {"quorvane", "list"}) {
  std::ostringstream out;
  std::ostringstream err;
  int status = run_main(args, out, err, dispatcher);
  return Captured{out.str(), err.str(), status};
}

TEST(Run, WritesOneDocumentOrOneMessage) {
  struct Row {
    std::string name;
    Dispatcher dispatcher;
    Captured expected;
  };
  const std::vector<Row> rows = {
      {"text written exactly as rendered",
       [](const Cli&, const std::filesystem::path&) -> Result<CommandOutput> {
         // With the second field false, the text is written exactly, and no line end is added
         // after "no line end".
         return CommandOutput{"line one\nno line end", false, 0};
       },
       {"line one\nno line end", "", 0}},
      {"json followed by one line end",
       [](const Cli&, const std::filesystem::path&) -> Result<CommandOutput> {
         return CommandOutput{"{\n  \"schemaVersion\": 1\n}", true, 0};
       },
       {"{\n  \"schemaVersion\": 1\n}\n", "", 0}},
      {"status 1 is no failure: the document is written in full",
       [](const Cli&, const std::filesystem::path&) -> Result<CommandOutput> {
         return CommandOutput{"findings\n", false, 1};
       },
       {"findings\n", "", 1}},
      {"failure message unchanged with one line end, nothing on stdout",
       [](const Cli&, const std::filesystem::path&) -> Result<CommandOutput> {
         return Error{"manifest_error: cannot read quorvane.toml"};
       },
       {"", "manifest_error: cannot read quorvane.toml\n", 2}},
      {"out of memory anywhere: a message, nothing on stdout",
       [](const Cli&, const std::filesystem::path&) -> Result<CommandOutput> {
         // The exception is thrown from inside the command, and run_main turns it into a message
         // and status 2.
         throw std::bad_alloc();
       },
       {"", "out of memory\n", 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(run_with(row.dispatcher), row.expected);
  }
}

TEST(Run, RootIsTheCurrentDirectory) {
  Captured result = run_with([](const Cli&, const std::filesystem::path& root)
                                 -> Result<CommandOutput> { return CommandOutput{root.string()}; });
  EXPECT_EQ(result, (Captured{std::filesystem::current_path().string(), "", 0}));
}

TEST(Run, UnwritableStandardOutputIsAFailure) {
  std::ostringstream out;
  // Setting badbit makes every write to out fail. No dispatcher is passed, since --version is
  // answered before any command runs.
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  std::vector<std::string> args = {"quorvane", "--version"};
  EXPECT_EQ(run_main(args, out, err), 2);
  EXPECT_EQ(err.str(), "cannot write to standard output\n");
}

TEST(Run, ParserExitsBypassTheCommand) {
  // If the dispatcher were called, "ran\n" would appear on stdout.
  Dispatcher never = [](const Cli&, const std::filesystem::path&) -> Result<CommandOutput> {
    return CommandOutput{"ran\n"};
  };
  const std::string version = std::string("quorvane ") + QUORVANE_VERSION + "\n";
  EXPECT_EQ(run_with(never, {"quorvane", "-V"}), (Captured{version, "", 0}));
  Captured usage = run_with(never, {"quorvane", "list", "--nope"});
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.status, 2);
  // Only the first line is compared, because usage text follows it.
  EXPECT_TRUE(usage.err.starts_with("error: unexpected argument '--nope' found\n"));
}

}  // namespace
}  // namespace quorvane
