// Hostile repositories: link loops, unreadable directories, huge and odd files.
// Each must end in the documented report and status, never a crash or a hang.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/text_builders.h"

namespace quorvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifest =
    "[[requirements]]\nid = \"REQ-A\"\nrequired_stages = [\"impl\"]\n";

const std::string kCovered =
    "1 requirements: 1 complete, 0 incomplete, 0 findings\n"
    "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n";

const std::string kUncovered =
    "1 requirements: 0 complete, 1 incomplete, 1 findings\n"
    "  [--] REQ-A  required: [impl]  stages: -doc -impl -unit -int\n"
    "\n"
    "Findings:\n"
    "  [must] missing_stage REQ-A stage=impl \u2014 Requirement is missing implementation "
    "evidence\n";

const std::string kNotJudgedNote =
    "\nnote: 1 tag-carrying file(s) not placement-judged (no grammar for the language, or the "
    "parse recovered from errors)\n";

std::string repeated_sum(std::size_t terms) {
  std::string sum = "1";
  sum.reserve(terms * 4);
  for (std::size_t i = 1; i < terms; ++i) sum += " + 1";
  return sum;
}

using testing::repeated;

std::string yaml_lines(std::size_t count) {
  std::string text = "# [impl->REQ-A]\n";
  for (std::size_t i = 0; i < count; ++i) text += "key" + std::to_string(i) + ": value\n";
  return text;
}

struct HostileCase {
  std::string name;
  std::vector<FixtureFile> files;
  std::string out;
};

// Every case runs once as a plain tree (directory walk) and once as a git
// repository (git listing); both must give the same report.
TEST(HostileEndToEnd, HugeAndOddFilesGiveTheDocumentedReport) {
  const std::vector<HostileCase> cases = {
      {"50 MB single-line file with a tag on a declaration",
       {{"big.js", "let s = \"" + std::string(50'000'000, 'x') + "\"; // [impl->REQ-A]"}},
       kCovered},
      {"file of NUL bytes with a source extension",
       {{"zeros.c", std::string(1'000'000, '\0')}},
       kUncovered},
      {"1,000,000-term expression in a tagged function",
       {{"expr.py", "# [impl->REQ-A]\ndef f():\n    return " + repeated_sum(1'000'000) + "\n"}},
       kCovered},
      // Past the 32,768 lines that 16-bit rows in the YAML grammar's scanner
      // could count (tests/e2e/long_yaml_e2e_test.cpp).
      {"YAML file over 32,768 lines", {{"big.yml", yaml_lines(40'000)}}, kCovered},
      {"YAML file of 32,000 lines", {{"ok.yml", yaml_lines(32'000)}}, kCovered},
      {"Python file with 100 KB of comment lines, then a tagged function",
       {{"notes.py",
         "x = 1\n" + repeated("# a note\n", 12'500) + "# [impl->REQ-A]\ndef f():\n    pass\n"}},
       kCovered},
      // The shell grammar recovers from the NUL bytes position by position;
      // the tag above the function is evidence, the file is not judged.
      {"shell file with a tagged function, then 100 KB of NUL bytes",
       {{"tail.sh", "# [impl->REQ-A]\nf() { :; }\n" + std::string(100'000, '\0')}},
       kCovered + kNotJudgedNote},
  };
  for (bool git : {false, true}) {
    for (const HostileCase& c : cases) {
      SCOPED_TRACE(c.name + (git ? " (git)" : " (walk)"));
      std::vector<FixtureFile> files = c.files;
      files.push_back({"quorvane.toml", kManifest});
      TempRepo repo(files, git);
      const RunResult result = repo.run({"list"});
      EXPECT_EQ(result.out, c.out);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 0);
    }
  }
}

// A sparse file of a terabyte: its size alone must not end the run.
constexpr std::uintmax_t kTerabyte = std::uintmax_t{1} << 40;

std::string huge_file_error(std::uintmax_t size) {
  return "file is too large to read (" + std::to_string(size) +
         " bytes; the limit is 4294967295)";
}

// A sparse file: its size costs no disk space.
void make_sparse(const fs::path& path, std::uintmax_t size) {
  std::ofstream(path).close();
  fs::resize_file(path, size);
}

// REQ-A covered by src/lib.rs, and one scan_error that did not stop the scan.
void expect_scan_error(const RunResult& result, const std::string& path,
                       const std::string& message) {
  EXPECT_EQ(result.out,
            "1 requirements: 1 complete, 0 incomplete, 1 findings\n"
            "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n"
            "\n"
            "Findings:\n"
            "  [must] scan_error " +
                path + " \u2014 " + message + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

const FixtureFile kCoveringSource = {"src/lib.rs", "// [impl->REQ-A]\nfn f() {}\n"};

TEST(HostileEndToEnd, HugeFileIsAScanErrorAndTheScanGoesOn) {
  for (bool git : {false, true}) {
    SCOPED_TRACE(git ? "git" : "walk");
    TempRepo repo({{"quorvane.toml", kManifest}, kCoveringSource}, git);
    // Made after the commit: git lists it as untracked and never hashes it.
    make_sparse(repo.root() / "big.rs", kTerabyte);
    expect_scan_error(repo.run({"list"}), "big.rs", huge_file_error(kTerabyte));
  }
}

TEST(HostileEndToEnd, TrackedLinkToAHugeFileIsAScanError) {
  TempRepo repo({{"quorvane.toml", kManifest}, kCoveringSource, {".gitignore", "huge.bin\n"}});
  make_sparse(repo.root() / "huge.bin", kTerabyte);
  fs::create_symlink("huge.bin", repo.root() / "link.rs");
  repo.git_init();
  repo.commit_all();
  expect_scan_error(repo.run({"list"}), "link.rs", huge_file_error(kTerabyte));
}

// Under the size limit, a file whose text cannot be allocated is unreadable
// too. An address-space limit would also starve AddressSanitizer's own
// reservations, so in that build the sanitizer's allocation cap stands in
// for it.
TEST(HostileEndToEnd, FileTooBigForMemoryIsAScanError) {
  TempRepo repo({{"quorvane.toml", std::string(kManifest) + "[scan]\ngit = \"off\"\n"},
                 kCoveringSource});
  make_sparse(repo.root() / "big.rs", std::uintmax_t{3} << 30);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer says so on standard error when it refuses an allocation.
  const RunResult result = run_with_asan_options(
      repo, {"list"}, "allocator_may_return_null=1:max_allocation_size_mb=1024",
      "WARNING: AddressSanitizer failed to allocate");
#else
  SpawnOptions options;
  options.wrapper = {"prlimit", "--as=1073741824", "--"};
  const RunResult result = repo.run({"list"}, options);
#endif
  expect_scan_error(result, "big.rs", "Cannot allocate memory (os error 12)");
}

TEST(HostileEndToEnd, SymbolicLinkLoopsAreNotFollowed) {
  for (bool git : {false, true}) {
    SCOPED_TRACE(git ? "git" : "walk");
    TempRepo repo({{"quorvane.toml", kManifest}, {"src/lib.rs", "// [impl->REQ-A]\nfn f() {}\n"}});
    fs::create_symlink("..", repo.root() / "src/up");        // a loop back to the root
    fs::create_symlink("self.rs", repo.root() / "self.rs");  // a link to itself
    fs::create_symlink("b.rs", repo.root() / "a.rs");        // two links in a cycle
    fs::create_symlink("a.rs", repo.root() / "b.rs");
    if (git) {
      repo.git_init();
      repo.commit_all();
    }
    const RunResult result = repo.run({"list"});
    EXPECT_EQ(result.out, kCovered);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// git lists links as files, but one that leads out of the repository names
// a file of the machine that runs the scan, not of the repository: it is
// passed over, as a dangling link is. Here the program's own environment
// holds a tag, another file outside holds one, and /proc/self/pagemap reads
// as gigabytes.
TEST(HostileEndToEnd, TrackedLinksOutOfTheRepositoryAreNotRead) {
  TempRepo repo({{"quorvane.toml", kManifest}, {"src/lib.rs", "fn f() {}\n"}});
  repo.write("../outside.rs", "// [impl->REQ-A]\nfn g() {}\n");
  repo.symlink("/proc/self/environ", "env.rs");
  repo.symlink("/proc/self/pagemap", "pagemap.rs");
  repo.symlink("../outside.rs", "up.rs");
  repo.symlink((repo.root().parent_path() / "outside.rs").string(), "src/absolute.rs");
  repo.symlink("../../outside.rs", "src/up.rs");
  repo.git_init();
  repo.commit_all();
  SpawnOptions options;
  options.env = repo.environment();
  options.env.push_back("TAG=\n// [impl->REQ-A]\nfn f() {}\n");
  const RunResult result = repo.run({"list"}, options);
  EXPECT_EQ(result.out, kUncovered);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// A tracked directory replaced by a link: git still lists the file below
// it, which is read only where every link on its path leads to a place
// inside the repository. The tagged file lies where the links lead, and
// nothing else lists it: it is beside the repository or in an ignored
// directory. "@" in a link's target stands for the directory that holds the
// repository.
TEST(HostileEndToEnd, TrackedDirectoriesReplacedByLinksAreReadOnlyInside) {
  struct Link {
    std::string path;
    std::string target;
  };
  struct DirectoryLinkCase {
    std::string name;
    std::string tracked;      // the file git lists
    std::vector<Link> links;  // the first takes the place of a tracked directory
    std::string tagged;       // where the file that holds the tag lies
    std::string out;
  };
  const std::vector<DirectoryLinkCase> cases = {
      {"a link to a directory beside the repository", "lib/x.rs", {{"lib", "../outside"}},
       "../outside/x.rs", kUncovered},
      {"an absolute link to a directory outside", "lib/x.rs", {{"lib", "@/outside"}},
       "../outside/x.rs", kUncovered},
      {"a link below a directory that stays", "src/lib/x.rs", {{"src/lib", "../../outside"}},
       "../outside/x.rs", kUncovered},
      {"a link inside that leads on to a link out", "lib/sub/x.rs",
       {{"lib", "kept"}, {"kept/sub", "../../outside"}}, "../outside/x.rs", kUncovered},
      {"a link to a directory inside", "lib/x.rs", {{"lib", "kept"}}, "kept/x.rs", kCovered},
      {"an absolute link to a directory inside", "lib/x.rs", {{"lib", "@/repo/kept"}},
       "kept/x.rs", kCovered},
      {"a link below a directory that stays, to a directory inside", "src/lib/x.rs",
       {{"src/lib", "../kept"}}, "kept/x.rs", kCovered},
  };
  for (const DirectoryLinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempRepo repo(
        {{"quorvane.toml", kManifest}, {".gitignore", "kept/\n"}, {c.tracked, "fn g() {}\n"}});
    repo.git_init();
    repo.commit_all();
    repo.remove(c.links.front().path);
    repo.write(c.tagged, "// [impl->REQ-A]\nfn f() {}\n");
    for (const Link& link : c.links) {
      std::string target = link.target;
      if (target.starts_with('@')) target.replace(0, 1, repo.root().parent_path().string());
      fs::create_directories((repo.root() / link.path).parent_path());
      repo.symlink(target, link.path);
    }
    const RunResult result = repo.run({"list"});
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// A process blocked opening a FIFO for writing, as a producer waits for its
// consumer. Whoever opens the FIFO for reading releases it, even with
// O_NONBLOCK, and closing it again leaves the producer's first write to die
// of SIGPIPE.
class WaitingWriter {
 public:
  explicit WaitingWriter(const fs::path& fifo) : fifo_(fifo) {
    std::string shell = "sh";
    std::string script = ": > \"$0\"";
    std::string path = fifo.string();
    std::string flag = "-c";
    char* argv[] = {shell.data(), flag.data(), script.data(), path.data(), nullptr};
    if (::posix_spawnp(&pid_, "sh", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~WaitingWriter() {
    if (pid_ < 0) return;
    const int release = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    ::waitpid(pid_, nullptr, 0);
    if (release >= 0) ::close(release);
  }
  WaitingWriter(const WaitingWriter&) = delete;
  WaitingWriter& operator=(const WaitingWriter&) = delete;

  // Waits, up to ten seconds, until the kernel shows the writer waiting for
  // a reader.
  bool blocked() const {
    for (int i = 0; pid_ >= 0 && i < 1000; ++i) {
      std::ifstream wchan("/proc/" + std::to_string(pid_) + "/wchan");
      std::string where;
      std::getline(wchan, where);
      if (where == "wait_for_partner") return true;
      ::usleep(10'000);
    }
    return false;
  }
  bool still_waiting() const { return pid_ >= 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  fs::path fifo_;
  pid_t pid_ = -1;
};

// A FIFO in the tree, walked or where git lists a tracked file, is passed over
// without being opened: the run neither blocks on it nor releases a writer
// that waits on it.
TEST(HostileEndToEnd, FifoInTheTreeIsNeverOpened) {
  for (bool git : {false, true}) {
    SCOPED_TRACE(git ? "git" : "walk");
    TempRepo repo({{"quorvane.toml", kManifest}, kCoveringSource, {"src/pipe.rs", "fn g() {}\n"}}, git);
    const fs::path fifo = repo.root() / "src/pipe.rs";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const WaitingWriter writer(fifo);
    if (!writer.blocked()) GTEST_SKIP() << "this kernel does not show where a process waits";
    const RunResult result = repo.run({"list"});
    EXPECT_TRUE(writer.still_waiting());
    EXPECT_EQ(result.out, kCovered);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

TEST(HostileEndToEnd, UnreadableDirectoryIsAScanError) {
  TempRepo repo({{"quorvane.toml", kManifest},
                 {"src/lib.rs", "// [impl->REQ-A]\nfn f() {}\n"},
                 {"secret/hidden.rs", "// [impl->REQ-A]\nfn g() {}\n"}});
  fs::permissions(repo.root() / "secret", fs::perms::none);
  // Root reads any directory; drop the capabilities that allow it so the
  // permission bits count as they do for everyone else.
  SpawnOptions options;
  if (::geteuid() == 0) {
    options.wrapper = {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
  }
  const RunResult result = repo.run({"list"}, options);
  fs::permissions(repo.root() / "secret", fs::perms::owner_all);
  EXPECT_EQ(result.out,
            "1 requirements: 1 complete, 0 incomplete, 1 findings\n"
            "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n"
            "\n"
            "Findings:\n"
            "  [must] scan_error secret \u2014 IO error for operation on " +
                (repo.root() / "." / "secret").string() +
                ": Permission denied (os error 13)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(HostileEndToEnd, FileNameWithInvalidUtf8IsShownWithReplacementCharacters) {
  for (bool git : {false, true}) {
    SCOPED_TRACE(git ? "git" : "walk");
    TempRepo repo({{"quorvane.toml", kManifest}, {"\xff\xfe.rs", "// [impl->REQ-A]\nfn f() {}\n"}},
                  git);
    const RunResult result = repo.run({"trace", "REQ-A"});
    EXPECT_EQ(result.out,
              "REQ-A\n"
              "  required stages: [impl]\n"
              "  [--] doc (not required)\n"
              "  [OK] impl\n"
              "        \ufffd\ufffd.rs:1\n"
              "  [--] unit (not required)\n"
              "  [--] int (not required)\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// The scan opens such a file by its raw name; judging its tags and naming
// their enclosing items must open it by that name too, not by the name shown.
TEST(HostileEndToEnd, FileNameWithInvalidUtf8IsJudgedAndResolved) {
  for (bool git : {false, true}) {
    SCOPED_TRACE(git ? "git" : "walk");
    TempRepo repo({{"quorvane.toml", std::string(kManifest) + (git ? "" : "[scan]\ngit = \"off\"\n")},
                   {"bad\xff.rs", "fn f() {\n    // [impl->REQ-A]\n}\n// [impl->REQ-A]\n"},
                   {"src/\xfe/lib.rs", "fn g() {\n    // [impl->REQ-A]\n}\n"}},
                  git);
    const RunResult check = repo.run({"check"});
    EXPECT_EQ(check.out,
              "1 requirements: 1 complete, 0 incomplete, 1 findings\n"
              "  [OK] REQ-A  required: [impl]  stages: -doc +impl -unit -int\n"
              "\n"
              "Findings:\n"
              "  [must] misplaced_tag REQ-A criterion=tag-placement stage=impl bad\ufffd.rs:4 "
              "\u2014 impl tag is not attached to an evidence item: a function, type, or value "
              "declaration must start on this line or directly below it, separated only by blank, "
              "comment, or attribute lines\n");
    EXPECT_EQ(check.err, "");
    EXPECT_EQ(check.status, 1);
    const RunResult change = repo.run({"change", "compile", "REQ-A"});
    EXPECT_EQ(change.out,
              "Change Contract: 1 target(s), 1 obligation(s) (0 unsatisfied), 0 related, 2 "
              "context file(s), 0 finding(s)\n"
              "\n"
              "Target REQ-A\n"
              "  ok      impl   bad\ufffd.rs:2, bad\ufffd.rs:4, src/\ufffd/lib.rs:2\n"
              "\n"
              "Context files:\n"
              "  bad\ufffd.rs\n"
              "    line 2: [impl->REQ-A] in f\n"
              "    line 4: [impl->REQ-A]\n"
              "  src/\ufffd/lib.rs\n"
              "    line 2: [impl->REQ-A] in g\n");
    EXPECT_EQ(change.err, "");
    EXPECT_EQ(change.status, 0);
  }
}

}  // namespace
}  // namespace quorvane::e2e
