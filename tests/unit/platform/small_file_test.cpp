/*
 * Tests read_small_file and read_small_text_file against real files in a fresh temporary folder.
 * Each result is std::expected: the content on success, otherwise an error text. OS errors are
 * rendered as the system message followed by "(os error N)". The tests cover regular files, links,
 * missing files, folders, pipes, devices, embedded NUL bytes, the size cap and the UTF-8 check.
 */
#include "platform/small_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tessvane::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder from mkdtemp, so tests can create the same names without clashing,
// and the whole folder is removed when the test ends.
class SmallFile : public ::testing::Test {
 protected:
  SmallFile() {
    char pattern[] = "/tmp/tessvane-small-file-XXXXXX";
    // mkdtemp fills in the Xs of pattern in place and returns it; root_ keeps a copy, so pattern
    // may go out of scope.
    root_ = ::mkdtemp(pattern);
  }
  ~SmallFile() override { fs::remove_all(root_); }

  // Writes in binary mode so embedded NUL bytes and the exact length survive, and returns the full
  // path for use as a case.
  std::string write(const std::string& name, const std::string& content) {
    std::ofstream(root_ / name, std::ios::binary) << content;
    return (root_ / name).string();
  }

  fs::path root_;
};

TEST_F(SmallFile, ReadsRegularFilesWholeAndRefusesEverythingElseWithAText) {
  fs::create_directory(root_ / "folder");
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  // The link is followed: reading it gives the target's text, not an error.
  fs::create_symlink(write("target", "linked"), root_ / "link");
  // The link resolves to a file whose read fails, so the error comes from reading rather than from
  // opening.
  fs::create_symlink("/proc/self/mem", root_ / "memory");

  using Outcome = std::expected<std::string, std::string>;
  // Each pair is a path and the exact outcome expected. Content with a NUL and 40000 more bytes
  // comes back whole. A pipe and /dev/zero are refused as "not a regular file" rather than read. A
  // NUL inside the path is refused with its own text.
  const std::pair<std::string, Outcome> cases[] = {
      {write("plain", "a\0b\n" + std::string(40000, 'x')), "a\0b\n" + std::string(40000, 'x')},
      {write("empty", ""), ""},
      {(root_ / "link").string(), "linked"},
      {(root_ / "missing").string(), std::unexpected("No such file or directory (os error 2)")},
      {(root_ / "folder").string(), std::unexpected("Is a directory (os error 21)")},
      {(root_ / "pipe").string(), std::unexpected("not a regular file")},
      {"/dev/zero", std::unexpected("not a regular file")},
      {(root_ / "memory").string(), std::unexpected("Input/output error (os error 5)")},
      {(root_ / "plain").string() + std::string(1, '\0') + "x", std::unexpected("the path contains a NUL byte")},
  };
  for (const auto& [path, expected] : cases) {
    // Labels any failure with the path, since all cases share one EXPECT.
    SCOPED_TRACE(path);
    EXPECT_EQ(read_small_file(path), expected);
  }
  // Files under /proc report a size of 0 and still hold text.
  EXPECT_NE(read_small_file("/proc/self/cmdline").value_or(""), "");
}

TEST_F(SmallFile, TheCapIsTheLargestSizeAccepted) {
  const std::string path = write("capped", std::string(100'000, 'y'));
  // The cap is inclusive: a file of exactly 100000 bytes passes a 100000 cap, and a 99999 cap
  // refuses it with a message that states the cap.
  EXPECT_EQ(read_small_file(path, 100'000)->size(), 100'000u);
  EXPECT_EQ(read_small_file(path, 99'999), std::unexpected("the file is larger than 99999 bytes"));
}

// The text reader adds a UTF-8 check on top of the plain read. An invalid byte gives a fixed
// message, and read errors such as a missing file pass through unchanged.
TEST_F(SmallFile, TextMustBeUtf8) {
  EXPECT_EQ(read_small_text_file(write("text", "caf\xC3\xA9")), "caf\xC3\xA9");
  EXPECT_EQ(read_small_text_file(write("bytes", "caf\xE9")), std::unexpected("stream did not contain valid UTF-8"));
  EXPECT_EQ(read_small_text_file((root_ / "missing").string()),
            std::unexpected("No such file or directory (os error 2)"));
}

}  // namespace
}  // namespace tessvane::platform
