#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace tessvane::platform {
namespace {

using namespace std::string_literals;

// The system takes each of these as a C string and would stop at the NUL, so the
// child would get another program, argument or folder than the one asked for.
TEST(RunProcess, RefusesANulInAnyTextBeforeStarting) {
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
    std::optional<std::string> folder;
  } const cases[] = {
      {"true\0x"s, {}, std::nullopt},
      {"true", {"a", "b\0c"s}, std::nullopt},
      {"true", {"\0"s}, std::nullopt},
      {"true", {}, "/\0tmp"s},
      {"true", {}, "\0"s},
  };
  for (const auto& c : cases) {
    const auto run = run_process(c.program, c.arguments, c.folder);
    ASSERT_FALSE(run.has_value());
    EXPECT_EQ(run.error(), EINVAL);
  }
  const auto whole = run_process("true", {"a", "b"}, "/");
  ASSERT_TRUE(whole.has_value());
  EXPECT_TRUE(whole->success());
}

}  // namespace
}  // namespace tessvane::platform
