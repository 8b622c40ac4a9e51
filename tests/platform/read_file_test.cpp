#include "platform/read_file.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "support/temp_repo.h"

namespace quorvane {
namespace {

using testing::TempRepo;
namespace fs = std::filesystem;

struct Outcome {
  ReadOutcome outcome;
  std::string text_or_error;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << static_cast<int>(o.outcome) << " " << ::testing::PrintToString(o.text_or_error);
}

Outcome read_with(FileReader& reader, const fs::path& path, Look look) {
  const ReadOutcome outcome = reader.read(FileRef{AT_FDCWD, path.c_str(), look});
  return {outcome, outcome == ReadOutcome::Read ? std::string(reader.text()) : reader.error()};
}

// Each path looked at through links and at the path itself: only a regular
// file is ever opened, and the second look reports a link without reading
// what it leads to.
TEST(ReadFile, OnlyRegularFilesOfABoundedSizeAreRead) {
  TempRepo tree;
  tree.write("big.md", "a much longer text than the next one\n");
  tree.write("small.md", "short\n");
  tree.write("bad.md", "caf\xC3\n");
  tree.mkdir("dir");
  ASSERT_EQ(::mkfifo((tree.root() / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", tree.root() / "zero");
  fs::create_symlink("small.md", tree.root() / "link.md");
  {
    std::ofstream(tree.root() / "sparse.md");
  }
  fs::resize_file(tree.root() / "sparse.md", kMaxFileSize + 1);

  const Outcome link{ReadOutcome::Link, "a symbolic link"};
  const Outcome not_regular{ReadOutcome::NotRegular, "not a regular file"};
  FileReader reader;  // one reader throughout: its buffer is reused
  const std::tuple<const char*, Outcome, Outcome> cases[] = {
      // path, through links, at the path itself
      {"big.md",
       {ReadOutcome::Read, "a much longer text than the next one\n"},
       {ReadOutcome::Read, "a much longer text than the next one\n"}},
      {"small.md", {ReadOutcome::Read, "short\n"}, {ReadOutcome::Read, "short\n"}},
      {"link.md", {ReadOutcome::Read, "short\n"}, link},
      {"bad.md",
       {ReadOutcome::Failed, "stream did not contain valid UTF-8"},
       {ReadOutcome::Failed, "stream did not contain valid UTF-8"}},
      {"missing.md",
       {ReadOutcome::NotRegular, "No such file or directory (os error 2)"},
       {ReadOutcome::NotRegular, "No such file or directory (os error 2)"}},
      {"dir",
       {ReadOutcome::NotRegular, "Is a directory (os error 21)"},
       {ReadOutcome::NotRegular, "Is a directory (os error 21)"}},
      {"fifo", not_regular, not_regular},
      {"zero", not_regular, link},
      {"sparse.md",
       {ReadOutcome::Failed, "file is too large to read (4294967296 bytes; the limit is 4294967295)"},
       {ReadOutcome::Failed, "file is too large to read (4294967296 bytes; the limit is 4294967295)"}},
  };
  for (const auto& [name, through_links, at_the_path] : cases) {
    EXPECT_EQ(read_with(reader, tree.root() / name, Look::FollowingLinks), through_links) << name;
    EXPECT_EQ(read_with(reader, tree.root() / name, Look::NotFollowingLinks), at_the_path) << name;
  }
}

// The walk has seen a regular file and follows no link: a link put in its
// place is refused at the open.
TEST(ReadFile, KnownRegularFileIsOpenedWithoutFollowingLinks) {
  TempRepo tree;
  tree.write("real.md", "text\n");
  fs::create_symlink("real.md", tree.root() / "link.md");
  FileReader reader;
  const std::string link = (tree.root() / "link.md").string();
  EXPECT_EQ(reader.read(FileRef{AT_FDCWD, link.c_str(), Look::None}), ReadOutcome::Failed);
  EXPECT_EQ(reader.error(), "Too many levels of symbolic links (os error 40)");
}

// Files of /proc (and of some FUSE file systems) report a size of 0 and hold
// text all the same: they are read to their end.
TEST(ReadFile, FileThatReportsNoSizeIsReadToItsEnd) {
  const char* path = "/proc/sys/kernel/ostype";
  struct stat info {};
  ASSERT_EQ(::stat(path, &info), 0);
  ASSERT_EQ(info.st_size, 0);
  FileReader reader;
  for (const Look look : {Look::FollowingLinks, Look::NotFollowingLinks, Look::None}) {
    SCOPED_TRACE(static_cast<int>(look));
    ASSERT_EQ(reader.read(FileRef{AT_FDCWD, path, look}), ReadOutcome::Read) << reader.error();
    EXPECT_EQ(reader.text(), "Linux\n");
  }
}

// Past every buffer the reader starts with: a child's environment of 200 KB,
// as /proc shows it (one entry may hold at most 128 KiB).
TEST(ReadFile, FileThatReportsNoSizeIsReadPastItsFirstBuffers) {
  std::string pad1 = "PAD1=" + std::string(100'000, 'x');
  std::string pad2 = "PAD2=" + std::string(100'000, 'y');
  std::string last = "LAST=1";
  char* env[] = {pad1.data(), pad2.data(), last.data(), nullptr};
  std::string program = "sleep";
  std::string seconds = "60";
  char* argv[] = {program.data(), seconds.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, env), 0);
  // The child's environment shows only once its exec has set it up.
  FileReader reader;
  const fs::path path = "/proc/" + std::to_string(pid) + "/environ";
  ReadOutcome outcome = reader.read(path);
  for (int i = 0; i < 5000 && outcome == ReadOutcome::Read && reader.text().empty(); ++i) {
    ::usleep(1000);
    outcome = reader.read(path);
  }
  const std::string text(reader.text());
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_EQ(outcome, ReadOutcome::Read) << reader.error();
  EXPECT_EQ(text, pad1 + '\0' + pad2 + '\0' + last + '\0');
}

}  // namespace
}  // namespace quorvane
