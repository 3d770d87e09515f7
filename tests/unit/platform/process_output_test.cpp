#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessvane::platform {
namespace {

std::string numbers(int last) {
  std::string text;
  for (int i = 1; i <= last; ++i) text += std::to_string(i) + "\n";
  return text;
}

// Both pipes carry far more than a pipe holds, so the two are read turn by turn
// while the program is still writing.
TEST(ProcessOutput, BothOutputsArriveWholeWhateverTheirSize) {
  const auto run = run_process("sh", {"-c", "seq 1 400000; seq 1 100000 >&2; seq 1 3; exit 3"});
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->standard_output, numbers(400000) + numbers(3));
  EXPECT_EQ(run->standard_error, numbers(100000));
  EXPECT_TRUE(run->exited);
  EXPECT_EQ(run->exit_code, 3);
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
