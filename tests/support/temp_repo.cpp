/*
 * Creates a throwaway repository for tests: a unique temporary base directory with a "repo"
 * subdirectory, filled with fixture files and optionally made a git repository with one commit.
 * Every process started through run or git gets the environment built by environment(), derived
 * from the base directory, so results do not depend on the user's settings. On destruction the
 * owner's rights are given back on each directory, and then the base directory is removed with
 * everything in it. permissions_apply checks whether mode bits really stop this process from
 * opening a file.
 */
#include "support/temp_repo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// mkdtemp rewrites the trailing X's in place, so the pattern must be a writable buffer. On failure
// the test is marked failed and an empty path is returned, which the destructor reads as nothing
// to remove.
fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "quorvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed: " << errno;
    return {};
  }
  // The canonical form, so paths the program reports match this one.
  return fs::canonical(pattern);
}

// A test may have taken the owner's rights away from a directory; it could
// not be emptied then.
void restore_permissions(const fs::path& dir) {
  std::error_code ignored;
  // The top directory comes first, or its entries could not be listed.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  // Errors go into `ignored` so that cleanup from the destructor never throws. Because the walk is
  // pre-order, each directory regains its rights before the iterator descends into it.
  for (auto it = fs::recursive_directory_iterator(dir, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // fs::permissions follows symlinks, so linked directories are skipped to leave their targets
    // untouched.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
}

}  // namespace

// base_ is declared before root_, so it is already set when root_ is built from it.
TempRepo::TempRepo() : base_(make_temp_dir()), root_(base_ / "repo") {
  fs::create_directories(root_);
}

// Files are written before git_init and commit_all, so the single commit holds all of them.
TempRepo::TempRepo(const std::vector<FixtureFile>& files, bool git) : TempRepo() {
  write(files);
  if (git) {
    git_init();
    commit_all();
  }
}

TempRepo::~TempRepo() {
  if (base_.empty()) return;
  std::error_code ignored;
  restore_permissions(base_);
  fs::remove_all(base_, ignored);
}

fs::path TempRepo::write(const std::string& path, const std::string& content) const {
  fs::path target = root_ / path;
  fs::create_directories(target.parent_path());
  // binary keeps the content's bytes as given, and trunc makes a second write replace the file
  // rather than extend it.
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  // The stream state reflects both a failed open and a failed write; the test is marked failed but
  // goes on.
  if (!file) ADD_FAILURE() << "cannot write fixture file " << target;
  return target;
}

void TempRepo::write(const std::vector<FixtureFile>& files) const {
  for (const FixtureFile& file : files) write(file.path, file.content);
}

fs::path TempRepo::mkdir(const std::string& path) const {
  fs::path target = root_ / path;
  fs::create_directories(target);
  return target;
}

void TempRepo::symlink(const std::string& target, const std::string& path) const {
  fs::create_symlink(target, root_ / path);
}

void TempRepo::remove(const std::string& path) const { fs::remove_all(root_ / path); }

std::vector<std::string> TempRepo::environment() const {
  const char* path = std::getenv("PATH");
  // The whole environment is replaced. HOME and GIT_CEILING_DIRECTORIES point at the base
  // directory, so git neither reads the user's configuration nor finds a repository above it. The
  // fixed identity and timestamps make commits repeatable.
  std::vector<std::string> env = {
      std::string("PATH=") + (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin"),
      "HOME=" + base_.string(),
      "LC_ALL=C",
      "TZ=UTC",
      "GIT_CONFIG_GLOBAL=/dev/null",
      "GIT_CONFIG_SYSTEM=/dev/null",
      "GIT_CONFIG_NOSYSTEM=1",
      "GIT_CEILING_DIRECTORIES=" + base_.string(),
      "GIT_AUTHOR_NAME=Fixture Author",
      "GIT_AUTHOR_EMAIL=author@example.invalid",
      "GIT_AUTHOR_DATE=2024-01-01T00:00:00Z",
      "GIT_COMMITTER_NAME=Fixture Author",
      "GIT_COMMITTER_EMAIL=author@example.invalid",
      "GIT_COMMITTER_DATE=2024-01-01T00:00:00Z",
  };
  // Sanitizer builds keep their settings.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    // Sanitizer settings have to be copied explicitly, because this list replaces the inherited
    // environment.
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

RunResult TempRepo::run(const std::vector<std::string>& args, const SpawnOptions& extra) const {
  std::vector<std::string> argv = {QUORVANE_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  SpawnOptions options = extra;
  // Only empty fields are replaced, so a caller can still pass its own cwd or env.
  if (options.cwd.empty()) options.cwd = root_;
  if (options.env.empty()) options.env = environment();
  return run_process(argv, options);
}

RunResult TempRepo::git(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"git"};
  argv.insert(argv.end(), args.begin(), args.end());
  SpawnOptions options;
  options.cwd = root_;
  options.env = environment();
  RunResult result = run_process(argv, options);
  // The result is returned even on failure, so callers can go on reading it.
  if (result.status != 0) {
    ADD_FAILURE() << "git command failed (" << result.status << "): " << result.err;
  }
  return result;
}

void TempRepo::git_init() const { git({"init", "--quiet", "--initial-branch=main"}); }

std::string TempRepo::commit_all(const std::string& message) const {
  git({"add", "--all"});
  // --allow-empty lets a commit succeed with nothing staged, and --no-verify skips hooks.
  git({"commit", "--quiet", "--allow-empty", "--no-verify", "-m", message});
  std::string id = git({"rev-parse", "HEAD"}).out;
  while (!id.empty() && id.back() == '\n') id.pop_back();
  return id;
}

// Makes a file of mode 000 and tries to open it. If that open fails, the bits are enforced and the
// result is true. A failed mkstemp also gives false.
bool permissions_apply() {
  char path[] = "/tmp/quorvane-permissions.XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return false;
  ::close(fd);
  ::chmod(path, 0);
  const int probe = ::open(path, O_RDONLY);
  if (probe >= 0) ::close(probe);
  ::unlink(path);
  return probe < 0;
}

}  // namespace quorvane::testing
