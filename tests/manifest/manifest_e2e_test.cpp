/*
 * Runs the quorvane binary on temporary repositories with broken or odd manifests and checks
 * standard output, standard error and exit status exactly. Most cases go through expect_cases,
 * whose entries give a name, the repository files, the arguments, the expected output, the
 * expected error text and the status. The cases cover parse and validation errors, values with
 * line feeds quoted on one line, runs from a subdirectory, a manifest that is a FIFO or a link to
 * /dev/zero, and a scan root with a NUL byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/e2e.h"
#include "support/text_builders.h"

namespace quorvane::e2e {
namespace {

using testing::repeated;

// A broken manifest ends `list` with the loader's message alone: nothing on
// standard output, the message and a newline on standard error, status 2.
TEST(ManifestEndToEnd, ListWithABrokenManifestShowsOnlyTheLoaderMessage) {
  // A source file with one tag, so each case differs only in its manifest.
  const FixtureFile source{"src/a.rs", "// [impl->REQ-A]\nfn a() {}\n"};
  // Positions are 1-based. In the dotted key, 32 parts of two characters fill columns 1 to 64, so
  // the error points at column 65, where the 33rd part starts; in the table header, after the
  // opening bracket, that becomes column 66. The length limits count entries, not distinct names:
  // five entries over four stages fail even though doc repeats, and six fail over the five stages
  // that review brings.
  expect_cases({
      {"TOML syntax error",
       {{"quorvane.toml", "[scan\n"}, source},
       {"list"},
       "",
       "manifest_error: cannot parse quorvane.toml (line 1, column 6: Error while parsing table header: "
       "expected ']', saw '\\n')\n",
       2},
      {"duplicate table",
       {{"quorvane.toml", "[scan]\n[scan]\n"}, source},
       {"list"},
       "",
       "manifest_error: cannot parse quorvane.toml (line 2, column 1: Error while parsing table header: "
       "cannot redefine existing table 'scan')\n",
       2},
      {"record reader failure",
       {{"quorvane.toml", "[[requirements]]\ntitle = 'Login'\n"}, source},
       {"list"},
       "",
       "manifest_error: cannot parse quorvane.toml (line 1, column 1: missing field `id`)\n",
       2},
      {"invalid UTF-8",
       {{"quorvane.toml", "[[requirements]]\nid = 'REQ-\xC3'\n"}, source},
       {"list"},
       "",
       "manifest_error: cannot read quorvane.toml (stream did not contain valid UTF-8)\n",
       2},
      {"validation failure",
       {{"quorvane.toml", "[[requirements]]\nid = 'REQ-A'\n[[requirements]]\nid = 'REQ-A'\n"}, source},
       {"list", "--json"},
       "",
       "manifest_error: duplicate requirement id 'REQ-A'\n",
       2},
      {"dotted key of 200,000 parts",
       {{"quorvane.toml", repeated("a.", 200000) + "b = 1\n"}, source},
       {"list"},
       "",
       "manifest_error: cannot parse quorvane.toml (line 1, column 65: a dotted key of more than 32 parts)\n",
       2},
      {"table header of 200,000 parts",
       {{"quorvane.toml", "[scan]\n[" + repeated("a.", 200000) + "b]\n"}, source},
       {"list"},
       "",
       "manifest_error: cannot parse quorvane.toml (line 2, column 66: a dotted key of more than 32 parts)\n",
       2},
      {"policy list longer than the stages it may name",
       {{"quorvane.toml", "[policy]\nrequired_stages = ['doc', 'impl', 'unit', 'int', 'doc']\n"}, source},
       {"list"},
       "",
       "manifest_error: policy.required_stages lists 5 stages, more than the 4 stages of the manifest\n",
       2},
      {"requirement list longer than the stages it may name",
       {{"quorvane.toml",
         "[stages.review]\n[[requirements]]\nid = 'REQ-A'\nrequired_stages = ['doc', " +
             repeated("'review', ", 5) + "]\n"},
        source},
       {"list"},
       "",
       "manifest_error: requirements[REQ-A].required_stages lists 6 stages, more than the 5 stages of the "
       "manifest\n",
       2},
      {"scan root outside the repository",
       {{"quorvane.toml", "[scan]\nroots = ['..']\n"}, source},
       {"list"},
       "",
       "manifest_error: scan root '..' escapes the repository root\n",
       2},
  });
}

// A name or value of the manifest may hold a line feed; the message that
// quotes it is still one line, the line feed written as an escape.
TEST(ManifestEndToEnd, ValuesWithLineFeedsGiveOneLineMessages) {
  const FixtureFile source{"src/a.rs", "// [impl->REQ-A]\nfn a() {}\n"};
  // A valid first record that the group and priority cases append to.
  const std::string requirement = "[[requirements]]\nid = 'REQ-A'\n";
  // The TOML escapes \n and \r\n put real control characters into the values, and the messages
  // write them back as backslash escapes.
  expect_cases({
      {"custom stage name",
       {{"quorvane.toml", "[stages.\"a\\nb\"]\n"}, source},
       {"list"},
       "",
       "manifest_error: invalid custom stage name 'a\\nb' (expected [a-z][a-z0-9_-]*)\n",
       2},
      {"duplicate requirement id",
       {{"quorvane.toml", "[[requirements]]\nid = \"a\\nb\"\n[[requirements]]\nid = \"a\\nb\"\n"}, source},
       {"list"},
       "",
       "manifest_error: duplicate requirement id 'a\\nb'\n",
       2},
      {"exclude pattern",
       {{"quorvane.toml", "[scan]\nexclude = [\"a\\n[b\"]\n"}, source},
       {"list"},
       "",
       "manifest_error: scan exclude 'a\\n[b' is not a valid glob pattern\n",
       2},
      {"group member",
       {{"quorvane.toml", requirement + "[[groups]]\nname = 'g'\nrequirements = [\"REQ-A\\r\\n\"]\n"}, source},
       {"list"},
       "",
       "manifest_error: group 'g' references undeclared requirement 'REQ-A\\r\\n'\n",
       2},
      {"priority",
       {{"quorvane.toml", requirement + "priority = \"must\\n\"\n"}, source},
       {"list"},
       "",
       "manifest_error: invalid priority 'must\\n' in requirements[REQ-A] (expected must, should, or "
       "could)\n",
       2},
  });
}

// Run below the repository root, every subcommand says where it looked for
// the manifest and where quorvane runs; a directory name with a line feed or
// an invalid byte still gives a one-line message.
TEST(ManifestEndToEnd, RunFromASubdirectoryNamesTheDirectoryAndTheRoot) {
  // The repository holds a directory whose name has a line feed and a 0xFF byte, and the file
  // inside makes that directory exist.
  TempRepo repo(std::vector<FixtureFile>{{"quorvane.toml", "[[requirements]]\nid = 'REQ-A'\n"},
                                         {"src/a.rs", "// [impl->REQ-A]\nfn a() {}\n"},
                                         {"odd\nname\xFF/a.md", "text\n"}});
  const std::string hint =
      " (the current directory): quorvane runs at the repository root, the directory that holds "
      "quorvane.toml.\n";
  // directory is where the command runs; shown is how the message writes that path, the line feed
  // as \n and the 0xFF byte as U+FFFD.
  const struct {
    std::string directory;
    std::string shown;
  } places[] = {
      {"src", repo.root().string() + "/src"},
      {"odd\nname\xFF", repo.root().string() + "/odd\\nname\uFFFD"},
  };
  const std::vector<std::vector<std::string>> commands = {
      {"list"}, {"trace", "REQ-A"}, {"check"}, {"lint"}, {"review"}, {"change", "compile", "REQ-A"}};
  for (const auto& place : places) {
    SpawnOptions options;
    // The subdirectory has no quorvane.toml, the one at the root is not found from here, and the
    // message names the current directory.
    options.cwd = repo.root() / place.directory;
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0]);
      const RunResult result = repo.run(args, options);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err,
                "manifest_error: cannot read quorvane.toml (No such file or directory (os error 2)). "
                "Looked in " + place.shown + hint);
      // The status is 2, as for every manifest error above.
      EXPECT_EQ(result.status, 2);
    }
  }
}

// A manifest that is a FIFO would block the read forever, one that links to
// /dev/zero would never end it. Both are bounded here, so that a regression
// fails the test instead of hanging it or exhausting the machine's memory.
RunResult run_bounded(const TempRepo& repo, const std::vector<std::string>& args) {
  SpawnOptions options;
  // timeout stops the run after 20 seconds. prlimit caps the address space at 4 GiB and is left
  // out under AddressSanitizer, whose shadow memory reserves far more.
  options.wrapper = {"timeout", "20"};
#if !defined(__SANITIZE_ADDRESS__)
  options.wrapper.insert(options.wrapper.end(), {"prlimit", "--as=4294967296", "--"});
#endif
  return repo.run(args, options);
}

TEST(ManifestEndToEnd, ManifestThatIsNotARegularFileFailsAtOnce) {
  struct Shape {
    std::string name;
    // make turns the manifest path into the shape under test.
    void (*make)(const std::filesystem::path&);
  };
  // ASSERT_EQ in the void lambda returns only from the lambda, but a failed mkfifo still marks the
  // test failed.
  const Shape shapes[] = {
      {"FIFO", [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"link to /dev/zero",
       [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/zero", path); }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    TempRepo repo(std::vector<FixtureFile>{{"src/a.rs", "// [impl->REQ-A]\nfn a() {}\n"}});
    shape.make(repo.root() / "quorvane.toml");
    // Both commands must stop with the same one-line error within the bound.
    for (const char* command : {"list", "lint"}) {
      const RunResult result = run_bounded(repo, {command});
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "manifest_error: cannot read quorvane.toml (not a regular file)\n");
      EXPECT_EQ(result.status, 2);
    }
  }
}

// No path holds a NUL byte: cut short there, the root would name another
// directory that exists.
TEST(ManifestEndToEnd, ScanRootWithANulByteDoesNotExist) {
  expect_cases({
      {"NUL inside a root naming a directory",
       {{"quorvane.toml", "[scan]\nroots = [\"docs\\u0000extra\"]\n"}, {"docs/a.md", "text\n"}},
       {"list"},
       "",
       "manifest_error: scan root 'docs\\0extra' is unreadable or does not exist\n",
       2},
  });
}

}  // namespace
}  // namespace quorvane::e2e
