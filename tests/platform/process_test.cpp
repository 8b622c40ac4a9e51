/*
 * Runs run_process end to end against real POSIX programs and checks what comes back. Arguments
 * reach the child as separate strings with no shell in between. Standard output and standard error
 * are captured apart from each other. The result carries either an exit code or a signal number,
 * and success() is expected true for exit 0 and false for exit 3 or a signal. ProcessOptions sets
 * the working directory and adds or overrides environment variables. A program that cannot start
 * yields an error Result instead of an output.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane {
namespace {

TEST(Process, ArgumentsReachTheChildExactlyWithoutAShell) {
  // Through a shell, "$HOME" and "*" would expand and "'q'" would lose its quotes. printf reuses
  // its format for each of the five arguments, so even the empty one prints "[]".
  auto output = run_process("printf", {"[%s]\\n", "a b", "$HOME", "*", "'q'", ""});
  ASSERT_TRUE(output.ok()) << output.error();
  EXPECT_EQ(output->stdout_text, "[a b]\n[$HOME]\n[*]\n['q']\n[]\n");
  EXPECT_EQ(output->stderr_text, "");
  EXPECT_EQ(output->exit_code, 0);
  EXPECT_TRUE(output->success());
}

TEST(Process, ExitStatusAndBothStreamsAreReported) {
  // sh -c writes one line to each stream and exits 3, so both captures must survive alongside a
  // failing status.
  auto output = run_process("sh", {"-c", "echo out; echo err >&2; exit 3"});
  ASSERT_TRUE(output.ok()) << output.error();
  EXPECT_EQ(output->stdout_text, "out\n");
  EXPECT_EQ(output->stderr_text, "err\n");
  EXPECT_EQ(output->exit_code, 3);
  EXPECT_FALSE(output->success());
}

TEST(Process, ASignalIsNotSuccess) {
  // The shell kills itself with signal 9, so the result has no exit code and reports the signal
  // number instead.
  auto output = run_process("sh", {"-c", "kill -9 $$"});
  ASSERT_TRUE(output.ok()) << output.error();
  EXPECT_FALSE(output->exit_code.has_value());
  EXPECT_EQ(output->signal, 9);
  EXPECT_FALSE(output->success());
}

TEST(Process, LargeOutputOnBothStreamsDoesNotDeadlock) {
  // Far beyond a pipe's buffer, written to standard error first so that a
  // reader blocked on standard output alone would never finish.
  auto output = run_process(
      "sh", {"-c", "head -c 3000000 /dev/zero | tr '\\0' e >&2; head -c 2000000 /dev/zero"});
  ASSERT_TRUE(output.ok()) << output.error();
  // Three million 'e' bytes are expected on standard error and two million NUL bytes on standard
  // output, so embedded NULs must be kept in the captured text.
  EXPECT_EQ(output->stderr_text, std::string(3000000, 'e'));
  EXPECT_EQ(output->stdout_text, std::string(2000000, '\0'));
}

TEST(Process, StandardInputIsEmpty) {
  // With no file arguments, cat copies standard input. An empty output with exit 0 shows the child
  // got an empty input instead of waiting on the test's own.
  auto output = run_process("cat", {});
  ASSERT_TRUE(output.ok()) << output.error();
  EXPECT_EQ(output->stdout_text, "");
  EXPECT_EQ(output->exit_code, 0);
}

TEST(Process, WorkingDirectoryAndExtraEnvironment) {
  // canonical resolves links in the temporary path, so the comparison with pwd's output does not
  // depend on a linked temporary directory.
  const auto dir = std::filesystem::canonical(std::filesystem::temp_directory_path());
  ProcessOptions options;
  options.working_directory = dir;
  // The value holds '=' to show it is passed whole, and HOME is overridden, so the child must see
  // /nowhere and not the inherited value.
  options.extra_environment = {{"QUORVANE_PROCESS_TEST", "x=y"}, {"HOME", "/nowhere"}};
  auto output = run_process("sh", {"-c", "pwd; echo \"$QUORVANE_PROCESS_TEST\"; echo \"$HOME\""},
                            options);
  ASSERT_TRUE(output.ok()) << output.error();
  EXPECT_EQ(output->stdout_text, dir.string() + "\nx=y\n/nowhere\n");
}

TEST(Process, AProgramThatCannotStartIsAnError) {
  // The expected message joins the program name with the OS error text and its number, which is 2
  // for a missing file.
  auto output = run_process("quorvane-no-such-program", {"x"});
  ASSERT_FALSE(output.ok());
  EXPECT_EQ(output.error(),
            "cannot start quorvane-no-such-program: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace quorvane
