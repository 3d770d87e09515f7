/*
 * `run_path_command` runs a path command by name on JSON arguments. It returns the answer as JSON
 * text, or an error. The table covers success and error cases for each command. `resolve` is
 * checked apart because its answer depends on the current folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/path_commands.hpp"

namespace tessvane::framework {
namespace {

TEST(PathCommands, AnswerJsonTexts) {
  using nlohmann::json;
  struct Case {
    const char* command;
    json args;
    const char* answer;  // nullptr: an error
  } const cases[] = {
      {"basename", {{"path", "/a/b/report.pdf"}}, R"("report.pdf")"},
      {"basename", {{"path", "/a/b/report.pdf"}, {"ext", ".pdf"}}, R"("report")"},
      {"basename", {{"path", "/a/b/"}}, R"("b")"},
      {"basename", {{"path", "/"}}, nullptr},
      {"dirname", {{"path", "/a/b/c.txt"}}, R"("/a/b")"},
      {"dirname", {{"path", "c.txt"}}, nullptr},
      {"extname", {{"path", "/a/b.tar.gz"}}, R"("gz")"},
      {"extname", {{"path", "/a/b"}}, nullptr},
      {"is_absolute", {{"path", "/a"}}, "true"},
      {"is_absolute", {{"path", "a/b"}}, "false"},
      {"normalize", {{"path", "/a/./b/../c/"}}, R"("/a/c")"},
      {"normalize", {{"path", "a/.."}}, R"(".")"},
      {"join", {{"paths", {"/a", "b", "../c"}}}, R"("/a/c")"},
      {"join", {{"paths", {"/a", "/b"}}}, R"("/b")"},
      {"join", {{"paths", {"/a", 5}}}, nullptr},
      {"basename", json::object(), nullptr},
  };
  for (const auto& c : cases) {
    const auto answer = run_path_command(c.command, c.args);
    if (c.answer) {
      ASSERT_TRUE(answer) << c.command << " " << c.args << ": " << answer.error();
      EXPECT_EQ(*answer, c.answer) << c.command << " " << c.args;
    } else {
      EXPECT_FALSE(answer) << c.command << " " << c.args;
    }
  }
}

TEST(PathCommands, ResolveStartsFromTheCurrentFolder) {
  // "x" then ".." from the current folder lands back on it. The answer is JSON text, so it is
  // parsed before the comparison.
  const auto answer = run_path_command("resolve", {{"paths", {"x", ".."}}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(nlohmann::json::parse(*answer), std::filesystem::current_path().string());
}

}  // namespace
}  // namespace tessvane::framework
