#include "editor/file_read.hpp"

#include "git_fixture.hpp"

#include <unistd.h>

#include <filesystem>

namespace tessvane::editor {
namespace {

using namespace std::string_literals;
using testing::put_file;
using testing::TempFolder;

std::string with_byte_at(std::size_t size, std::size_t position, char byte) {
  std::string content(size, 'a');
  content[position] = byte;
  return content;
}

TEST(ReadFileTest, ContentAndRefusals) {
  struct Case {
    std::string name;
    std::string content;
    std::optional<std::string> error;  // none: the content comes back
  };
  const std::vector<Case> cases = {
      {"empty", "", std::nullopt},
      {"text", "h\xC3\xA9llo\r\n\xEF\xBB\xBFkept as it is\n", std::nullopt},
      {"exactly the cap", std::string(editor_size_cap, 'a'), std::nullopt},
      {"one byte over", std::string(editor_size_cap + 1, 'a'), "file is 8 MiB — over the 8 MiB editor cap"},
      {"NUL at 7999", with_byte_at(9000, 7999, '\0'), "binary file"},
      {"NUL at 8000", with_byte_at(9000, 8000, '\0'), std::nullopt},
      {"bad last byte", "valid until the end \xC3", "not valid UTF-8"},
      {"NUL before bad UTF-8", "\0\xFF"s, "binary file"},
  };
  TempFolder temp;
  for (const auto& c : cases) {
    const std::string path = temp / c.name;
    put_file(path, c.content);
    const auto result = read_file_blocking(path);
    if (c.error) {
      ASSERT_FALSE(result.has_value()) << c.name;
      EXPECT_EQ(result.error(), *c.error) << c.name;
    } else {
      ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error();
      EXPECT_TRUE(*result == c.content) << c.name;
    }
  }
}

TEST(ReadFileTest, SizeOverTheCapIsReportedInWholeMiBWithoutReading) {
  TempFolder temp;
  const std::string path = temp / "big";
  put_file(path, "");
  ASSERT_EQ(::truncate(path.c_str(), 20'000'000), 0);
  EXPECT_EQ(read_file_blocking(path).error(), "file is 19 MiB — over the 8 MiB editor cap");
}

TEST(ReadFileTest, ContentLongerThanItsReportedSizeIsStillCapped) {
  // Devices, pipes and files that grow report less than they hold.
  EXPECT_EQ(read_file_blocking("/dev/zero").error(), "file is 8 MiB — over the 8 MiB editor cap");
  const auto status = read_file_blocking("/proc/self/status");
  ASSERT_TRUE(status.has_value()) << status.error();
  EXPECT_TRUE(status->starts_with("Name:")) << *status;
}

TEST(ReadFileTest, PathsThatAreNotReadableFiles) {
  TempFolder temp;
  EXPECT_EQ(read_file_blocking(temp.path()).error(), "Is a directory (os error 21)");
  EXPECT_EQ(read_file_blocking(temp / "missing").error(), "No such file or directory (os error 2)");
  EXPECT_EQ(read_file_blocking("").error(), "No such file or directory (os error 2)");
}

TEST(ReadFileTest, SymbolicLinkIsReadThrough) {
  TempFolder temp;
  put_file(temp / "target.txt", "through the link\n");
  std::filesystem::create_symlink("target.txt", temp / "link.txt");
  EXPECT_EQ(read_file_blocking(temp / "link.txt").value(), "through the link\n");
}

TEST(ReadFileTest, AnswerIsOneJsonString) {
  EXPECT_EQ(read_file_response("caf\xC3\xA9 \"x\"\n\x01"), "\"caf\xC3\xA9 \\\"x\\\"\\n\\u0001\"");
}

}  // namespace
}  // namespace tessvane::editor
