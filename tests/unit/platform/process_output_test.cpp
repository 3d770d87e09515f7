/*
 * Exercises run_process end to end through sh, checking what a finished run reports: both captured
 * outputs, whether the program exited and with which code, and whether output went past the limit.
 * Each call starts and waits for a real child, so the results come from the program's actual
 * writes and exit. Options are passed as designated initialisers of ProcessOptions; anything left
 * out keeps its default.
 */
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace tessvane::platform {
namespace {

// Builds the text that seq 1 last prints, one number per line; numbers(3) gives "1\n2\n3\n", and
// numbers(0) gives an empty string.
std::string numbers(int last) {
  std::string text;
  for (int i = 1; i <= last; ++i) text += std::to_string(i) + "\n";
  return text;
}

// Both pipes carry far more than a pipe holds, so the two are read turn by turn
// while the program is still writing.
TEST(ProcessOutput, BothOutputsArriveWholeWhateverTheirSize) {
  // sh runs the commands in order, so the three writes to standard output and the one to standard
  // error happen one after another, and then the shell exits with status 3.
  const auto run = run_process("sh", {"-c", "seq 1 400000; seq 1 100000 >&2; seq 1 3; exit 3"});
  ASSERT_TRUE(run.has_value());
  // The final seq 1 3 lands after the 400000 lines, so the whole of standard output is kept in
  // order even when standard error is written in between.
  EXPECT_EQ(run->standard_output, numbers(400000) + numbers(3));
  EXPECT_EQ(run->standard_error, numbers(100000));
  EXPECT_TRUE(run->exited);
  EXPECT_EQ(run->exit_code, 3);
}

TEST(ProcessOutput, AProgramThatWritesPastTheLimitIsEndedThere) {
  // yes writes without end, so only the limit can stop it; the capture holds exactly the limit,
  // 100000 bytes, and the run reports that it did not exit on its own.
  const auto run = run_process("sh", {"-c", "yes; echo never >&2"}, ProcessOptions{.output_limit = 100'000});
  ASSERT_TRUE(run.has_value());
  EXPECT_TRUE(run->output_over_limit);
  EXPECT_EQ(run->standard_output.size(), 100'000u);
  EXPECT_EQ(run->standard_output.substr(0, 4), "y\ny\n");
  EXPECT_FALSE(run->exited);

  // Output exactly as long as the limit (5 bytes, limit 5) is not over it; the program finishes
  // normally.
  const auto within = run_process("sh", {"-c", "printf 12345"}, ProcessOptions{.output_limit = 5});
  ASSERT_TRUE(within.has_value());
  EXPECT_FALSE(within->output_over_limit);
  EXPECT_EQ(within->standard_output, "12345");
  EXPECT_TRUE(within->success());
}

TEST(ProcessOutput, AddedVariablesAreSetOverTheEnvironment) {
  // The two added entries are laid over the inherited environment: ADDED is new, HOME is replaced,
  // and PATH still comes through unchanged.
  const auto run = run_process("sh", {"-c", "printf '%s|%s|%s' \"$ADDED\" \"$HOME\" \"$PATH\""},
                               ProcessOptions{.environment = {{"ADDED", "a=b c"}, {"HOME", "/elsewhere"}}});
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->standard_output, std::string("a=b c|/elsewhere|") + std::getenv("PATH"));
  // A variable name holding '=' is refused with EINVAL, and the program is never run.
  const auto refused = run_process("true", {}, ProcessOptions{.environment = {{"A=B", "c"}}});
  EXPECT_EQ(refused, std::unexpected(EINVAL));
}

TEST(ProcessOutput, NoOutputIsEmpty) {
  const auto run = run_process("true", {});
  ASSERT_TRUE(run.has_value());
  EXPECT_TRUE(run->standard_output.empty());
  EXPECT_TRUE(run->standard_error.empty());
  EXPECT_TRUE(run->success());
}

}  // namespace
}  // namespace tessvane::platform
