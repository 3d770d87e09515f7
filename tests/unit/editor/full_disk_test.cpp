#include "editor/file_write.hpp"

#include "git_fixture.hpp"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tessvane::editor {
namespace {

using testing::file_content;
using testing::names_in;
using testing::put_file;

namespace fs = std::filesystem;

// Each test mounts a small memory file system of its own, so that running out of
// space touches nothing else; it is unmounted however the test ends.
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(disk);
    if (::mount("tessvane-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,nr_inodes=16,mode=0755") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(disk.c_str(), MNT_DETACH);
  }

  // Takes every block that is left, then every inode.
  void fill() {
    const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(filler, 0) << std::strerror(errno);
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    for (int n = 0;; ++n) {
      const int fd = ::open((disk + "/inode-" + std::to_string(n)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) {
        ASSERT_EQ(errno, ENOSPC);
        break;
      }
      ::close(fd);
    }
  }

  // The save fails for the lack of space, and the file and the folder are as
  // they were.
  void expect_refused(const std::string& path, const std::string& content) {
    const std::string old_content = file_content(path);
    const auto before = names_in(disk);
    const auto result = write_file_blocking(path, content);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "No space left on device (os error 28); the old content is intact");
    EXPECT_TRUE(file_content(path) == old_content);
    EXPECT_EQ(names_in(disk), before);
  }

  testing::TempFolder temp;
  const std::string disk = temp / "disk";
  const std::string path = disk + "/notes.txt";

 private:
  bool mounted_ = false;
};

TEST_F(FullDiskTest, ASaveThatDoesNotFitLeavesTheOldContent) {
  put_file(path, std::string(180000, 'o'));
  fill();
  expect_refused(path, std::string(600000, 'n'));
}

TEST_F(FullDiskTest, NoInodeForTheReplacementIsNoReasonToWriteInPlace) {
  put_file(path, "old\n");
  fill();
  // Blocks are free again, inodes are not.
  ASSERT_EQ(::truncate((disk + "/filler").c_str(), 0), 0);
  expect_refused(path, "new\n");
}

TEST_F(FullDiskTest, AReplacementThatCannotBeWrittenLeavesTheOldContent) {
  put_file(path, std::string(100000, 'o'));
  fill();
  // Inodes are free again, blocks are not: the replacement is made but cannot be
  // written.
  ASSERT_EQ(::unlink((disk + "/inode-0").c_str()), 0);
  expect_refused(path, std::string(300000, 'n'));
}

TEST_F(FullDiskTest, AnInPlaceWriteChecksTheSpaceBeforeTouchingTheFile) {
  // A hard-linked file is written in place, so that both names keep sharing it.
  put_file(path, std::string(180000, 'o'));
  fs::create_hard_link(path, disk + "/other name.txt");
  fill();
  expect_refused(path, std::string(600000, 'n'));

  // Content that fits in the file's own blocks needs no free space.
  const std::string smaller(1000, 's');
  const auto fits = write_file_blocking(path, smaller);
  ASSERT_TRUE(fits.has_value()) << fits.error();
  EXPECT_EQ(file_content(disk + "/other name.txt"), smaller);
  EXPECT_EQ(fs::hard_link_count(path), 2u);
}

}  // namespace
}  // namespace tessvane::editor
