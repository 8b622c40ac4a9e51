/*
 * Runs the tool's list command against fixture repositories whose manifest is broken in one way
 * each, and compares standard output, standard error and exit status with the expected ones.
 */
#include <gtest/gtest.h>

#include "e2e.h"

namespace quorvane::e2e {
namespace {

// A broken manifest ends `list` with the loader's message alone: nothing on
// standard output, the message and a newline on standard error, status 2.
TEST(ManifestEndToEnd, ListWithABrokenManifestShowsOnlyTheLoaderMessage) {
  // Every case carries the same tagged source file, so only the manifest differs between them.
  const FixtureFile source{"src/a.rs", "// [impl->REQ-A]\nfn a() {}\n"};
  // Syntax and field errors report a line and column after 'cannot parse', and unreadable bytes
  // give 'cannot read' with no position. Checks made after parsing, such as duplicate ids or a
  // scan root of '..', give their message alone, and adding --json changes none of this.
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
      {"scan root outside the repository",
       {{"quorvane.toml", "[scan]\nroots = ['..']\n"}, source},
       {"list"},
       "",
       "manifest_error: scan root '..' escapes the repository root\n",
       2},
  });
}

}  // namespace
}  // namespace quorvane::e2e
