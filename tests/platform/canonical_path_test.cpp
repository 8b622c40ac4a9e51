#include "platform/canonical_path.h"

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/file_descriptor.h"
#include "support/temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;
namespace fs = std::filesystem;

// Paths asked in this order, as a listing would give them: the answers must
// not depend on what was asked before, whether the root is reached through a
// descriptor or by its path.
TEST(RootBoundary, DirectoriesInsideFollowLinksInEveryComponent) {
  TempRepo tree;
  tree.mkdir("a/b/c");
  tree.mkdir("a/bcd");
  tree.mkdir("outer");
  tree.write("file.md");
  tree.mkdir("../outside/b");
  tree.symlink("a", "in");  // inside
  tree.symlink("../outside", "out");  // beside the repository
  tree.symlink("../../outside", "a/bc");  // shares a prefix with a/b and a/bcd
  tree.symlink("..", "a/self");  // the root itself
  tree.symlink("../..", "a/up");  // the root's parent
  tree.symlink((tree.root() / "a").string(), "absolute_in");
  tree.symlink("missing", "dangling");
  const std::pair<const char*, bool> cases[] = {
      {"top.md", true},
      {"a/x.md", true},
      {"a/b/c/x.md", true},
      {"a/bc/x.md", false},
      {"a/b/x.md", true},  // a refused sibling does not bleed into a/b
      {"a/bcd/x.md", true},
      {"out/x.md", false},
      {"outer/x.md", true},
      {"a/bcd/x.md", true},
      {"a/bc/x.md", false},  // a prefix of the directory just checked, by name only
      {"a/bc/b/x.md", false},
      {"a/b/c/x.md", true},
      {"a/self/a/b/x.md", true},
      {"a/up/outside/x.md", false},
      {"absolute_in/b/x.md", true},
      {"dangling/x.md", false},
      {"file.md/x.md", false},
      {"in/b/x.md", true},
      {"in/bc/x.md", false},  // inside, then out
      {"missing/x.md", false},
      {"out/x.md", false},
      {"out/b/x.md", false},
      {"a/x.md", true},  // back to a directory already left
      {"a/../out/x.md", false},
      {"a//x.md", false},
      {"./a/x.md", false},
      {"/etc/passwd", false},
  };
  const FileDescriptor root_fd(::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_GE(root_fd.get(), 0);
  for (const int fd : {root_fd.get(), -1}) {
    RootBoundary in_order(tree.root(), fd);
    for (const auto& [path, inside] : cases) {
      EXPECT_EQ(in_order.directories_inside(path), inside) << path << " in order, fd " << fd;
      EXPECT_EQ(RootBoundary(tree.root(), fd).directories_inside(path), inside)
          << path << " alone, fd " << fd;
    }
  }
}

}  // namespace
}  // namespace quorvane
