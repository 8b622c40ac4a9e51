/*
 * Runs a program with posix_spawnp, its standard input on /dev/null and its standard output and
 * error each on a pipe, and collects what it writes. start_process builds the argument and
 * environment lists, spawns the child and keeps the pipes' read ends in a Child record owned by
 * the returned StartedProcess. finish then reads both pipes until they close, reaps the child and
 * reports its exit code or signal; run_process is those two calls in a row. A StartedProcess
 * destroyed without finish sends the child SIGTERM and reaps it.
 */
#include "platform/process.h"

#include "platform/file_descriptor.h"
#include "platform/os_error.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fmt/format.h>

// POSIX leaves the declaration of the process environment to the program itself.
extern char** environ;

namespace quorvane {
namespace {

// The two ends of a pipe, each closed when it goes out of scope, whatever
// path is taken.
struct Pipe {
  FileDescriptor read_end;
  FileDescriptor write_end;
};

Status open_pipe(Pipe& pipe) {
  int fds[2];
  // O_CLOEXEC keeps these ends out of the child; the dup2 actions still give it copies on stdout
  // and stderr, because dup2 clears the flag on the new descriptor.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return Error{fmt::format("cannot create pipe: {}", os_error_text(errno))};
  }
  pipe.read_end.reset(fds[0]);
  pipe.write_end.reset(fds[1]);
  return ok_status();
}

// The parent's environment without the removed variables, with the extra
// ones set over it.
std::vector<std::string> child_environment(const ProcessOptions& options) {
  std::vector<std::string> entries;
  // A variable named in extra_environment is dropped here and appended below, so each extra key
  // appears once with its new value: with PATH set in the parent and an extra PATH=/x, only
  // PATH=/x remains, at the end.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    bool dropped = false;
    for (const auto& [key, value] : options.extra_environment) dropped = dropped || key == name;
    for (const auto& key : options.removed_environment) dropped = dropped || key == name;
    if (!dropped) entries.emplace_back(text);
  }
  for (const auto& [key, value] : options.extra_environment) entries.push_back(key + "=" + value);
  return entries;
}

// The pointers point into `texts`, which must outlive them and not grow; the trailing null ends
// the list as the spawn call requires.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Reads both pipes until each reaches its end; polling both keeps a child
// that fills one pipe while the parent waits on the other from blocking.
Status drain(Pipe& out_pipe, Pipe& err_pipe, const std::function<void(std::string_view)>& on_out,
             std::string& out_text, std::string& err_text) {
  char buffer[65536];
  // A pipe whose read end has been reset reports -1; poll ignores a negative descriptor, so the
  // other pipe is still watched until both have closed.
  while (out_pipe.read_end.get() >= 0 || err_pipe.read_end.get() >= 0) {
    pollfd fds[2] = {{out_pipe.read_end.get(), POLLIN, 0}, {err_pipe.read_end.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Error{fmt::format("cannot read child output: {}", os_error_text(errno))};
    }
    Pipe* pipes[2] = {&out_pipe, &err_pipe};
    std::string* texts[2] = {&out_text, &err_text};
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      // Standard output goes to the callback when one is given instead of into out_text; standard
      // error is always collected.
      if (n > 0 && i == 0 && on_out) {
        on_out(std::string_view(buffer, static_cast<std::size_t>(n)));
      } else if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        pipes[i]->read_end.reset();
      }
    }
  }
  return ok_status();
}

Result<int> wait_for(pid_t pid) {
  int status = 0;
  // Retried when a signal interrupts the wait, so the child is reaped unless waiting fails for
  // another reason.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return Error{fmt::format("cannot wait for child: {}", os_error_text(errno))};
    }
  }
  return status;
}

}  // namespace

struct StartedProcess::Child {
  pid_t pid = 0;
  Pipe out_pipe;
  Pipe err_pipe;
  std::function<void(std::string_view)> on_stdout;
  bool finished = false;
};

StartedProcess::StartedProcess(std::unique_ptr<Child> child) : child_(std::move(child)) {}
StartedProcess::StartedProcess(StartedProcess&&) noexcept = default;

StartedProcess::~StartedProcess() {
  if (!child_ || child_->finished) return;
  // Nobody will read what it writes: it is stopped, never left behind.
  ::kill(child_->pid, SIGTERM);
  // With no reader left, a child that keeps writing gets SIGPIPE or EPIPE rather than blocking on
  // a full pipe.
  child_->out_pipe.read_end.reset();
  child_->err_pipe.read_end.reset();
  (void)wait_for(child_->pid);
}

Result<ProcessOutput> StartedProcess::finish() {
  Child& child = *child_;
  // Set first, so the destructor neither kills nor waits again even when draining fails.
  child.finished = true;
  ProcessOutput output;
  const Status drained = drain(child.out_pipe, child.err_pipe, child.on_stdout,
                               output.stdout_text, output.stderr_text);
  // Closing before waiting also covers a failed drain, so the child cannot stay blocked writing to
  // a pipe nobody reads.
  child.out_pipe.read_end.reset();
  child.err_pipe.read_end.reset();
  auto status = wait_for(child.pid);
  // The child is reaped whatever drain returned; a drain error is reported ahead of a wait error.
  if (!drained) return Error{drained.error()};
  if (!status) return std::move(status).take_error();
  if (WIFEXITED(*status)) {
    output.exit_code = WEXITSTATUS(*status);
  } else if (WIFSIGNALED(*status)) {
    output.signal = WTERMSIG(*status);
  }
  return output;
}

Result<StartedProcess> start_process(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const ProcessOptions& options) {
  auto child = std::make_unique<StartedProcess::Child>();
  Pipe& out_pipe = child->out_pipe;
  Pipe& err_pipe = child->err_pipe;
  // If the second pipe fails, `child` is destroyed and the first pipe's ends close with it.
  if (auto status = open_pipe(out_pipe); !status) return std::move(status).take_error();
  if (auto status = open_pipe(err_pipe); !status) return std::move(status).take_error();

  SpawnActions actions;
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions.get(), out_pipe.write_end.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions.get(), err_pipe.write_end.get(), STDERR_FILENO);
  // The directory change is a spawn action, so the parent's own working directory is never
  // touched.
  if (options.working_directory) {
    ::posix_spawn_file_actions_addchdir_np(actions.get(), options.working_directory->c_str());
  }

  std::vector<std::string> argv_texts;
  argv_texts.reserve(arguments.size() + 1);
  argv_texts.push_back(program);
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<std::string> env_texts = child_environment(options);
  std::vector<char*> envp = pointers_to(env_texts);

  const int spawn_error = ::posix_spawnp(&child->pid, program.c_str(), actions.get(), nullptr,
                                         argv.data(), envp.data());
  // posix_spawnp returns its error number instead of setting errno, so that number is what gets
  // formatted.
  if (spawn_error != 0) {
    return Error{fmt::format("cannot start {}: {}", program, os_error_text(spawn_error))};
  }
  // The parent must drop its write ends, or the pipes would never reach end of input and drain
  // would wait forever after the child exits.
  out_pipe.write_end.reset();
  err_pipe.write_end.reset();
  child->on_stdout = options.on_stdout;
  // Until finish drains the pipes, a child that fills a pipe buffer blocks on its write.
  return StartedProcess(std::move(child));
}

Result<ProcessOutput> run_process(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const ProcessOptions& options) {
  auto started = start_process(program, arguments, options);
  if (!started) return std::move(started).take_error();
  return started->finish();
}

}  // namespace quorvane
