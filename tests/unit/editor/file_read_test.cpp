/*
 * Tests read_file_blocking, which returns a file's text or a message saying why it refused, and
 * read_file_response, which wraps the text as one JSON string. Refusals cover size over
 * editor_size_cap, binary content, invalid UTF-8, anything that is not a regular file, and system
 * errors given as their text and number.
 */
#include "editor/file_read.hpp"

#include "git_fixture.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>

namespace tessvane::editor {
namespace {

using namespace std::string_literals;
using testing::put_file;
using testing::TempFolder;

// Gives size bytes of 'a' with one byte replaced, to place a NUL at a chosen offset.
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
  // Text comes back byte for byte, line ends and byte order mark included. A NUL counts as binary
  // only within the first 8000 bytes, and the binary check comes before the UTF-8 check.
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
  // truncate sets the size to 20,000,000 bytes without writing them, so the size alone triggers
  // the refusal.
  ASSERT_EQ(::truncate(path.c_str(), 20'000'000), 0);
  // The size is rounded down to whole MiB: 20,000,000 / 1,048,576 is about 19.07, giving 19, just
  // as 8 MiB plus one byte gives 8.
  EXPECT_EQ(read_file_blocking(path).error(), "file is 19 MiB — over the 8 MiB editor cap");
}

TEST(ReadFileTest, ContentLongerThanItsReportedSizeIsStillRead) {
  // Files under /proc report a size of 0 and hold text all the same.
  const auto status = read_file_blocking("/proc/self/status");
  ASSERT_TRUE(status.has_value()) << status.error();
  EXPECT_TRUE(status->starts_with("Name:")) << *status;
}

// Each of these once kept the call waiting for ever (a pipe nobody writes to) or
// made the call act on what it opened (a new pseudo-terminal for /dev/ptmx).
TEST(ReadFileTest, OnlyRegularFilesAreReadAndNothingElseIsWaitedOn) {
  TempFolder temp;
  ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(temp / "pipe", temp / "link to pipe");
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{.sun_family = AF_UNIX};
  const std::string socket_path = temp / "socket";
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (const std::string& path : {temp / "pipe", temp / "link to pipe", socket_path, std::string("/dev/ptmx"),
                                  std::string("/dev/zero"), std::string("/dev/null")}) {
    // The type is judged after following a link, as the link to the pipe shows.
    EXPECT_EQ(read_file_blocking(path), std::unexpected(std::string("not a regular file"))) << path;
  }
  ::close(socket);
}

TEST(ReadFileTest, PathsThatAreNotReadableFiles) {
  TempFolder temp;
  EXPECT_EQ(read_file_blocking(temp.path()).error(), "Is a directory (os error 21)");
  EXPECT_EQ(read_file_blocking(temp / "missing").error(), "No such file or directory (os error 2)");
  // An empty path fails as a missing file.
  EXPECT_EQ(read_file_blocking("").error(), "No such file or directory (os error 2)");
}

TEST(ReadFileTest, SymbolicLinkIsReadThrough) {
  TempFolder temp;
  put_file(temp / "target.txt", "through the link\n");
  std::filesystem::create_symlink("target.txt", temp / "link.txt");
  // The relative target is resolved from the link's folder.
  EXPECT_EQ(read_file_blocking(temp / "link.txt").value(), "through the link\n");
}

TEST(ReadFileTest, AnswerIsOneJsonString) {
  EXPECT_EQ(read_file_response("caf\xC3\xA9 \"x\"\n\x01"), "\"caf\xC3\xA9 \\\"x\\\"\\n\\u0001\"");
}

}  // namespace
}  // namespace tessvane::editor
