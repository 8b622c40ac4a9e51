/*
 * Checks changed_requirement_ids_since, which compares the requirements of the current manifest
 * with those of the manifest at a git revision. Each test builds a small repository with TempRepo,
 * commits one manifest, writes another into the working tree and compares the returned ids as a
 * set. Separate tests cover the fallback when the earlier manifest is missing or unparsable, and
 * the errors raised by the current manifest.
 */
#include "diff/changed_ids.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;

// ChangedIds is compared through a std::set, so neither order nor duplicates affect the check.
std::set<std::string> sorted(const ChangedIds& ids) { return {ids.begin(), ids.end()}; }

// Builds one [[requirements]] table per pair and leaves out the title key when the title is
// nullopt.
std::string manifest(const std::vector<std::pair<std::string, std::optional<std::string>>>& reqs) {
  std::string text;
  for (const auto& [id, title] : reqs) {
    text += "[[requirements]]\nid = \"" + id + "\"\n";
    if (title) text += "title = \"" + *title + "\"\n";
  }
  return text;
}

TEST(ChangedIds, NewAndRetitledRequirements) {
  TempRepo repo;
  repo.git_init();
  repo.write("quorvane.toml", manifest({{"REQ-SAME", "Same"},
                                        {"REQ-CASE", "Parse input"},
                                        {"REQ-SPACE", "Trim"},
                                        {"REQ-DROP", "Will lose title"},
                                        {"REQ-ADD", std::nullopt},
                                        {"REQ-GONE", "Removed later"}}) +
                                  "[[requirements]]\nid = \"REQ-OTHER\"\ntitle = \"Kept\"\n"
                                  "priority = \"must\"\n");
  repo.commit_all();
  repo.write("quorvane.toml", manifest({{"REQ-SAME", "Same"},
                                        {"REQ-CASE", "Parse Input"},
                                        {"REQ-SPACE", "Trim "},
                                        {"REQ-DROP", std::nullopt},
                                        {"REQ-ADD", "Now titled"},
                                        {"REQ-NEW", "Brand new"}}) +
                                  "[[requirements]]\nid = \"REQ-OTHER\"\ntitle = \"Kept\"\n"
                                  "priority = \"could\"\n");

  // Only new ids and ids whose title differs byte for byte, was added or was dropped come back.
  // REQ-GONE, gone from the working tree, and REQ-OTHER, whose priority alone changed, do not.
  auto changed = changed_requirement_ids_since(repo.root(), "HEAD");
  ASSERT_TRUE(changed) << changed.error();
  EXPECT_EQ(sorted(*changed), (std::set<std::string>{"REQ-ADD", "REQ-CASE", "REQ-DROP",
                                                     "REQ-NEW", "REQ-SPACE"}));
}

TEST(ChangedIds, ManifestMissingOrBrokenAtRevisionMakesAllChanged) {
  TempRepo repo;
  repo.git_init();
  repo.write("a.txt", "a\n");
  repo.commit_all("no manifest");
  repo.write("quorvane.toml", "[[requirements]\n");
  repo.commit_all("broken manifest");
  repo.write("quorvane.toml", manifest({{"REQ-A", "A title"}, {"REQ-B", std::nullopt}}));

  // With no manifest at HEAD~1 and an unparsable one at HEAD, the call still succeeds and treats
  // every current id as changed.
  for (const char* revision : {"HEAD~1", "HEAD"}) {
    auto changed = changed_requirement_ids_since(repo.root(), revision);
    ASSERT_TRUE(changed) << changed.error();
    EXPECT_EQ(sorted(*changed), (std::set<std::string>{"REQ-A", "REQ-B"})) << revision;
  }
}

TEST(ChangedIds, CurrentManifestProblemsComeFirst) {
  TempRepo repo;
  repo.git_init();
  // The revision bogus names nothing, yet each call fails on the current manifest, so that
  // manifest is read and parsed before the revision is used.
  auto absent = changed_requirement_ids_since(repo.root(), "bogus");
  ASSERT_FALSE(absent);
  EXPECT_TRUE(absent.error().starts_with("read current manifest: ")) << absent.error();

  repo.write("quorvane.toml", "requirements = [[\"REQ-A\"]]\n");
  auto broken = changed_requirement_ids_since(repo.root(), "bogus");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("parse manifest at ref: ")) << broken.error();

  repo.write("quorvane.toml", "title = \"\xff\"\n");
  auto invalid = changed_requirement_ids_since(repo.root(), "bogus");
  ASSERT_FALSE(invalid);
  EXPECT_TRUE(invalid.error().starts_with("read current manifest: ")) << invalid.error();
}

}  // namespace
}  // namespace quorvane
