/*
 * Tests git_message, which cuts git's stderr at a usage summary that starts a line and keeps what
 * came before it, or only the summary's first line when the output opens with one.
 */
#include "platform/git.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(GitCommand, GitMessageLeavesOutTheUsageSummary) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"fatal: bad revision 'x'\n", "fatal: bad revision 'x'\n"},
      {"error: unknown switch `M'\nusage: git diff-index [<options>] <tree-ish>\n\n    -p  patch\n",
       "error: unknown switch `M'\n"},
      // Nothing but the summary, as after a wrong number of revisions.
      {"usage: git diff-index [-m] [--cached] <tree-ish>\n\ncommon diff options:\n  -z  NUL\n",
       "usage: git diff-index [-m] [--cached] <tree-ish>\n"},
      {"usage: git x", "usage: git x"},
      {"fatal: the word usage: inside a line stays\n", "fatal: the word usage: inside a line stays\n"},
      {"", ""},
  };
  // On a mismatch the raw stderr is printed, so the failing case can be told apart from the
  // others.
  for (const auto& [err, message] : cases) EXPECT_EQ(git_message(err), message) << err;
}

}  // namespace
}  // namespace quorvane
