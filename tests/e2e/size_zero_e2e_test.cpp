// Files whose size reads as 0 but which hold text, as those of /proc do: the
// manifest and every scanned file are read to their end.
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

// The program's own environment, as /proc/self/environ shows it to the
// program, holds the tag: 200 KB of padding before it makes the reader go on
// past every buffer it starts with. git lists the link, and git mode reads
// what a link names.
TEST(SizeZeroEndToEnd, ScannedFileIsReadToItsEnd) {
  TempRepo repo(std::vector<FixtureFile>{
      {"quorvane.toml", "[[requirements]]\nid = \"REQ-A\"\nrequired_stages = [\"impl\"]\n"}});
  fs::create_symlink("/proc/self/environ", repo.root() / "env.rs");
  repo.git_init();
  repo.commit_all();
  SpawnOptions options;
  options.env = repo.environment();
  // One environment entry may hold at most 128 KiB.
  options.env.push_back("PAD1=" + std::string(100'000, 'x'));
  options.env.push_back("PAD2=" + std::string(100'000, 'x'));
  options.env.push_back("TAG=\n// [impl->REQ-A]\nfn f() {}\n");
  const RunResult result = repo.run({"list"}, options);
  EXPECT_EQ(result.out,
            "1 requirements: 1 complete, 0 incomplete, 0 findings\n"
            "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n"
            "\n"
            "note: 1 tag-carrying file(s) not placement-judged (no grammar for the language, or "
            "the parse recovered from errors)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace quorvane::e2e
