// A manifest whose size reads as 0 but which holds text, as the files of
// /proc do, is read to its end.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace quorvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(SizeZeroEndToEnd, ManifestIsReadToItsEnd) {
  TempRepo repo(std::vector<FixtureFile>{{"src/a.rs", "// [impl->REQ-A]\nfn a() {}\n"}});
  fs::create_symlink("/proc/sys/kernel/ostype", repo.root() / "quorvane.toml");  // "Linux\n"
  const RunResult result = repo.run({"list"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "manifest_error: cannot parse quorvane.toml (line 1, column 6: Error while parsing "
            "key-value pair: expected '=', saw '\\n')\n");
  EXPECT_EQ(result.status, 2);
}

}  // namespace
}  // namespace quorvane::e2e
