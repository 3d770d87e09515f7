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
using testing::put_file;
using testing::TempFolder;

namespace fs = std::filesystem;

constexpr const char* space_error = "No space left on device (os error 28); the old content is intact";

// A small memory file system of the test's own, so that running out of space
// touches nothing else; it is unmounted however the test ends.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
    fs::create_directories(folder_);
    if (::mount("tessvane-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=1m,nr_inodes=16,mode=0755") == 0)
      mounted_ = true;
    else
      why_not_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

  // Takes every block that is left, then every inode.
  void fill() {
    const int filler = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(filler, 0) << std::strerror(errno);
    const std::string block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);
    for (int n = 0;; ++n) {
      const int fd = ::open((folder_ + "/inode-" + std::to_string(n)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) {
        ASSERT_EQ(errno, ENOSPC);
        break;
      }
      ::close(fd);
    }
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_not_;
};

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

#define MOUNT_OR_SKIP(disk)                                                                  \
  if (!(disk).mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << (disk).why_not()

TEST(FullDiskTest, ASaveThatDoesNotFitLeavesTheOldContent) {
  TempFolder temp;
  SmallFileSystem disk(temp / "disk");
  MOUNT_OR_SKIP(disk);
  const std::string path = temp / "disk/notes.txt";
  const std::string old_content(180000, 'o');
  put_file(path, old_content);
  disk.fill();
  const auto before = names_in(temp / "disk");

  const auto result = write_file_blocking(path, std::string(600000, 'n'));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), space_error);
  EXPECT_TRUE(file_content(path) == old_content);
  EXPECT_EQ(names_in(temp / "disk"), before);
}

TEST(FullDiskTest, NoInodeForTheReplacementIsNoReasonToWriteInPlace) {
  TempFolder temp;
  SmallFileSystem disk(temp / "disk");
  MOUNT_OR_SKIP(disk);
  const std::string path = temp / "disk/notes.txt";
  put_file(path, "old\n");
  disk.fill();
  // Blocks are free again, inodes are not.
  ASSERT_EQ(::unlink((temp / "disk/filler").c_str()), 0);
  ASSERT_EQ(::close(::open((temp / "disk/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 0);

  const auto result = write_file_blocking(path, "new\n");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), space_error);
  EXPECT_EQ(file_content(path), "old\n");
}

TEST(FullDiskTest, AReplacementThatCannotBeWrittenLeavesTheOldContent) {
  TempFolder temp;
  SmallFileSystem disk(temp / "disk");
  MOUNT_OR_SKIP(disk);
  const std::string path = temp / "disk/notes.txt";
  const std::string old_content(100000, 'o');
  put_file(path, old_content);
  disk.fill();
  // Inodes are free again, blocks are not: the replacement is made and cannot be written.
  ASSERT_EQ(::unlink((temp / "disk/inode-0").c_str()), 0);
  ASSERT_EQ(::unlink((temp / "disk/inode-1").c_str()), 0);
  const auto before = names_in(temp / "disk");

  const auto result = write_file_blocking(path, std::string(300000, 'n'));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), space_error);
  EXPECT_TRUE(file_content(path) == old_content);
  EXPECT_EQ(names_in(temp / "disk"), before);
}

TEST(FullDiskTest, AnInPlaceWriteChecksTheSpaceBeforeTouchingTheFile) {
  TempFolder temp;
  SmallFileSystem disk(temp / "disk");
  MOUNT_OR_SKIP(disk);
  // A hard-linked file is written in place, so that both names keep sharing it.
  const std::string path = temp / "disk/linked.txt";
  const std::string old_content(180000, 'o');
  put_file(path, old_content);
  fs::create_hard_link(path, temp / "disk/other name.txt");
  disk.fill();

  const auto larger = write_file_blocking(path, std::string(600000, 'n'));
  ASSERT_FALSE(larger.has_value());
  EXPECT_EQ(larger.error(), space_error);
  EXPECT_TRUE(file_content(path) == old_content);

  // Content that fits in the file's own blocks needs no free space.
  const std::string smaller(1000, 's');
  const auto fits = write_file_blocking(path, smaller);
  ASSERT_TRUE(fits.has_value()) << fits.error();
  EXPECT_EQ(file_content(temp / "disk/other name.txt"), smaller);
  EXPECT_EQ(fs::hard_link_count(path), 2u);
}

}  // namespace
}  // namespace tessvane::editor
