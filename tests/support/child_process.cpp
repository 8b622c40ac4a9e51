/*
 * Runs a program as a child process with a given argument list, environment, working directory and
 * standard input, and returns its stdout, stderr and exit status. run_process resolves the program
 * on the harness's PATH and builds null-terminated C arrays before the fork, so the child only
 * rewires its descriptors and calls execve. Three close-on-exec pipes carry stdin, stdout and
 * stderr. After the fork the parent closes the child's ends, runs pump until all three pipes are
 * closed, then reaps the child with wait_status.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include <gtest/gtest.h>

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

std::string env_value(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

// PATH is searched here, before the fork, so the child only has to execve.
std::string resolve_program(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  std::string path = env_value("PATH", "/usr/local/bin:/usr/bin:/bin");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon - start);
    fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return program;
}

// The pointers point into `texts`, which must stay alive and unresized until execve; the trailing
// null is the terminator execve needs.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe make_pipe() {
  std::array<int, 2> fds{};
  // O_CLOEXEC closes the original descriptors in the child at exec; only the dup2 copies on 0, 1
  // and 2 stay open. On failure both ends stay -1.
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) ADD_FAILURE() << "pipe2 failed: " << errno;
  return Pipe{fds[0], fds[1]};
}

void close_fd(int& fd) {
  // Setting the descriptor to -1 makes a second close harmless and marks the pipe as finished for
  // pump's loop.
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void exec_child(const std::string& program, std::vector<char*>& argv,
                             std::vector<char*>& envp, const SpawnOptions& options,
                             const Pipe& in, const Pipe& out, const Pipe& err) {
  // The harness ignores SIGPIPE; the program under test must not inherit that.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &default_action, nullptr);
  // Setup failures exit with 126, which differs from the 127 used when execve itself fails.
  if (::chdir(options.cwd.c_str()) != 0) ::_exit(126);
  // The directory is removed after the child has entered it, so the program starts in a working
  // directory that no longer exists.
  if (options.remove_cwd_first && ::rmdir(options.cwd.c_str()) != 0) ::_exit(126);
  int out_fd = out.write;
  if (!options.stdout_path.empty()) {
    // No O_CREAT is given, so the file must already exist; it then replaces the stdout pipe, and
    // result.out stays empty.
    out_fd = ::open(options.stdout_path.c_str(), O_WRONLY);
    if (out_fd < 0) ::_exit(126);
  }
  if (::dup2(in.read, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err.write, 2) < 0) ::_exit(126);
  ::execve(program.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

// Feeds standard input and drains both output pipes together, so a child
// that fills one pipe never blocks the other.
void pump(int& in_fd, const std::string& input, int& out_fd, int& err_fd, RunResult& result) {
  std::size_t written = 0;
  // With no input, stdin is closed at once so the child reads end-of-file.
  if (input.empty()) close_fd(in_fd);
  std::array<char, 65536> buffer{};
  while (in_fd >= 0 || out_fd >= 0 || err_fd >= 0) {
    // poll ignores a negative descriptor and leaves its revents at zero, so a pipe already closed
    // drops out of the loop.
    std::array<pollfd, 3> fds{{{in_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // revents also reports POLLERR or POLLHUP once the child has closed its stdin. write then
    // fails with EPIPE rather than raising a signal, because SIGPIPE is ignored, and the pipe is
    // closed.
    if (fds[0].revents != 0) {
      ssize_t n = ::write(in_fd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) close_fd(in_fd);
    }
    for (auto [index, target] : {std::pair{1, &result.out}, std::pair{2, &result.err}}) {
      int& fd = index == 1 ? out_fd : err_fd;
      if (fds[index].revents == 0) continue;
      ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n > 0) {
        target->append(buffer.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close_fd(fd);
      }
    }
  }
}

int wait_status(pid_t pid) {
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  // A death by signal is reported the way shells report it: SIGKILL (9) gives 137.
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

RunResult run_process(const std::vector<std::string>& argv, const SpawnOptions& options) {
  RunResult result;
  // An empty argv starts nothing and returns a default RunResult.
  if (argv.empty()) return result;
  // A child that exits without reading its input must not kill the harness.
  ::signal(SIGPIPE, SIG_IGN);
  // The wrapper's words come first, so the program resolved and executed is the wrapper's first
  // word whenever a wrapper is given.
  std::vector<std::string> args = options.wrapper;
  args.insert(args.end(), argv.begin(), argv.end());
  std::string program = resolve_program(args.front());
  // The child gets only options.env; nothing from the harness's environment is passed on unless it
  // is listed there.
  std::vector<std::string> env = options.env;
  std::vector<char*> c_argv = c_strings(args);
  std::vector<char*> c_envp = c_strings(env);
  Pipe in = make_pipe();
  Pipe out = make_pipe();
  Pipe err = make_pipe();

  pid_t pid = ::fork();
  if (pid == 0) exec_child(program, c_argv, c_envp, options, in, out, err);
  // The parent must drop the child's ends of the pipes: if out.write or err.write stayed open
  // here, pump would never see end-of-file and would wait forever.
  close_fd(in.read);
  close_fd(out.write);
  close_fd(err.write);
  if (pid < 0) {
    ADD_FAILURE() << "fork failed: " << errno;
    close_fd(in.write);
    close_fd(out.read);
    close_fd(err.read);
    return result;
  }
  // The child is reaped only after both output pipes reach end-of-file.
  pump(in.write, options.stdin_text, out.read, err.read, result);
  result.status = wait_status(pid);
  return result;
}

}  // namespace quorvane::testing
