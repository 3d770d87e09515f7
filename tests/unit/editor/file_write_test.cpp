/*
 * Tests write_file_blocking, which saves text either by writing a temporary in the file's folder
 * and putting it in the file's place, or by writing the file in place. A replacement keeps the
 * mode, owner, user attributes and access list. In-place writing is seen for a hard-linked file, a
 * folder that cannot take a new file, and an attribute that cannot be read. A failed write leaves
 * the old content and no temporary behind, and a save also removes temporaries that ended
 * processes left for the same file. Helpers read mode, inode and extended attributes, and
 * AsOrdinaryUser makes permission checks apply when the tests run as root.
 */
#include "editor/file_write.hpp"

#include "git_fixture.hpp"
#include "tests/unit/support/processes_and_limits.hpp"

#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>


namespace tessvane::editor {
namespace {

using testing::file_content;
using testing::names_in;
using testing::put_file;
using testing::TempFolder;

namespace fs = std::filesystem;

// Keeps the permission, setuid, setgid and sticky bits and masks off the file type. The stat
// result is not checked, so a missing path reads as 0.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Tells a replaced file, which gets a new inode, from one written in place.
ino_t inode_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

// Root may write anywhere; for the length of a test the current thread touches
// files as an ordinary user instead, so that folder and file permissions apply.
class AsOrdinaryUser {
 public:
  // Only root changes ids; any other user already meets permission checks.
  AsOrdinaryUser() : root_(::geteuid() == 0) {
    if (root_) {
      ::setfsgid(65534);
      ::setfsuid(65534);
    }
  }
  ~AsOrdinaryUser() {
    if (root_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
  }
  // False when root could not give up its powers (no CAP_SETUID here); an invalid
  // id changes nothing and gives back the current one.
  bool in_effect() const { return !root_ || ::setfsuid(static_cast<uid_t>(-1)) == 65534; }

 private:
  // Whether the test began as root, and so whether ids were changed and must be restored.
  bool root_;
};

TEST(WriteFileTest, CreatesAFileWithTheDefaultPermissions) {
  TempFolder temp;
  // With a mask of 077, a file created with 0666 comes out as 0600, which the check below expects.
  const mode_t old_mask = ::umask(077);
  const auto result = write_file_blocking(temp / "new.txt", "fresh\n");
  ::umask(old_mask);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(file_content(temp / "new.txt"), "fresh\n");
  EXPECT_EQ(mode_of(temp / "new.txt"), 0600u);
  // Only the new file remains, with no temporary beside it.
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"new.txt"});
  // A successful write answers JSON null.
  EXPECT_EQ(write_file_response(), "null");
}

TEST(WriteFileTest, ReplacesTheContentAndKeepsPermissionsAndOwner) {
  TempFolder temp;
  const std::string path = temp / "kept.txt";
  put_file(path, "a much longer old content than the new one\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    // Only root can give the file to another owner, so the owner checks run only then.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }

  ASSERT_TRUE(write_file_blocking(path, "new\n").has_value());
  EXPECT_EQ(file_content(path), "new\n");
  EXPECT_EQ(mode_of(path), 0640u);
  if (root) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
  // Empty content is written too, leaving an empty file.
  ASSERT_TRUE(write_file_blocking(path, "").has_value());
  EXPECT_EQ(file_content(path), "");
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"kept.txt"});
}

TEST(WriteFileTest, MissingFolderFailsAndCreatesNothing) {
  TempFolder temp;
  const auto result = write_file_blocking(temp / "missing/new.txt", "x");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "No such file or directory (os error 2)");
  EXPECT_TRUE(names_in(temp.path()).empty());
}

TEST(WriteFileTest, WritesThroughSymbolicLinks) {
  TempFolder temp;
  put_file(temp / "real/target.txt", "old\n");
  ASSERT_EQ(::chmod((temp / "real/target.txt").c_str(), 0604), 0);
  fs::create_directories(temp / "links");
  fs::create_symlink("../real/target.txt", temp / "links/relative");
  fs::create_symlink(temp / "links/relative", temp / "links/chained");
  fs::create_symlink("../real/later.txt", temp / "links/dangling");

  // The chain of two links leads to the real file, whose mode is kept, and neither link becomes a
  // regular file.
  ASSERT_TRUE(write_file_blocking(temp / "links/chained", "via two links\n").has_value());
  EXPECT_EQ(file_content(temp / "real/target.txt"), "via two links\n");
  EXPECT_EQ(mode_of(temp / "real/target.txt"), 0604u);
  EXPECT_TRUE(fs::is_symlink(temp / "links/relative"));
  EXPECT_TRUE(fs::is_symlink(temp / "links/chained"));

  // A dangling link creates the file it points to.
  ASSERT_TRUE(write_file_blocking(temp / "links/dangling", "created\n").has_value());
  EXPECT_EQ(file_content(temp / "real/later.txt"), "created\n");
  EXPECT_TRUE(fs::is_symlink(temp / "links/dangling"));
  EXPECT_EQ(names_in(temp / "real"), (std::vector<std::string>{"later.txt", "target.txt"}));
}

TEST(WriteFileTest, OnlyRegularFilesAreWrittenAndNothingElseIsWaitedOn) {
  TempFolder temp;
  ASSERT_EQ(::mkfifo((temp / "pipe").c_str(), 0600), 0);
  fs::create_symlink(temp / "pipe", temp / "link to pipe");
  fs::create_directories(temp / "folder");
  // A pipe or device is refused by type, even through a link. A folder gives the system's error,
  // and a trailing slash after a missing name gives no such file.
  struct Case {
    std::string path, error;
  } const cases[] = {
      {temp / "pipe", "not a regular file"},
      {temp / "link to pipe", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {temp / "folder", "Is a directory (os error 21)"},
      {temp / "folder/", "Is a directory (os error 21)"},
      {temp / "missing/", "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_file_blocking(c.path, "x"), std::unexpected(c.error)) << c.path;
  // The pipe was neither replaced nor written, and no temporary remains anywhere.
  EXPECT_TRUE(fs::is_fifo(temp / "pipe"));
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"folder", "link to pipe", "pipe"}));
  EXPECT_TRUE(names_in(temp / "folder").empty());
}

// The folder is opened once: a save writes into it wherever it has been moved, and
// what a save that failed made there goes again.
TEST(WriteFileTest, ASaveWhileItsFolderIsRenamedLeavesNoTemporaryBehind) {
  TempFolder temp;
  const std::string folder = temp / "work";
  const std::string away = temp / "away";
  put_file(folder + "/f.txt", "old\n");
  std::atomic<bool> saving{true};
  // Moves the folder away and back as fast as it can while the saves run, so some saves find their
  // path gone midway.
  std::thread mover([&] {
    while (saving) {
      fs::rename(folder, away);
      fs::rename(away, folder);
    }
  });
  const std::string content(200'000, 'n');
  // Results are ignored: saves may fail while the folder is away, and only what they leave behind
  // is checked.
  for (int i = 0; i < 300; ++i) (void)write_file_blocking(folder + "/f.txt", content);
  saving = false;
  mover.join();
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"work"});
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"f.txt"});
}

TEST(WriteFileTest, HardLinkedFileStaysOneFile) {
  TempFolder temp;
  put_file(temp / "one.txt", "old\n");
  fs::create_hard_link(temp / "one.txt", temp / "two.txt");
  ASSERT_TRUE(write_file_blocking(temp / "one.txt", "shared\n").has_value());
  // Had one.txt been replaced, two.txt would keep the old content; the shared content shows the
  // file stayed one inode.
  EXPECT_EQ(file_content(temp / "two.txt"), "shared\n");
}

TEST(WriteFileTest, FailedWriteLeavesTheOldContentWhole) {
  TempFolder temp;
  const std::string path = temp / "precious.txt";
  const std::string old_content(10000, 'o');
  put_file(path, old_content);

  // A file size limit makes the write fail part-way, as a full disk would.
  std::expected<void, std::string> result;
  {
    // The limit holds for this block only, so the checks after it run without it.
    tessvane::testing::ScopedFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.in_effect());
    result = write_file_blocking(path, std::string(100000, 'n'));
  }

  ASSERT_FALSE(result.has_value());
  // The system's error gets a note that the old content was kept.
  EXPECT_EQ(result.error(), "File too large (os error 27); the old content is intact");
  EXPECT_TRUE(file_content(path) == old_content);
  // The partly written temporary was removed.
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"precious.txt"});
}

TEST(WriteFileTest, FolderThatCannotTakeANewFileIsWrittenInPlace) {
  TempFolder temp;
  const std::string folder = temp / "locked";
  const std::string path = folder + "/in place.txt";
  put_file(path, "old\n");
  // The test folder is opened so that the ordinary user can reach the locked folder.
  ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // The folder forbids new names while the file itself stays writable, which leaves only an
  // in-place write.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  const ino_t inode = inode_of(path);
  std::expected<void, std::string> result;
  {
    AsOrdinaryUser user;
    // Skipping from inside the block still restores the ids, since leaving the block runs the
    // destructor.
    if (!user.in_effect()) GTEST_SKIP() << "cannot act as an ordinary user here";
    result = write_file_blocking(path, "written in place\n");
  }
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(file_content(path), "written in place\n");
  // The same inode shows the file was written, not replaced.
  EXPECT_EQ(inode_of(path), inode);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"in place.txt"});
}

TEST(WriteFileTest, ReadOnlyFileIsRefusedNotReplaced) {
  TempFolder temp;
  const std::string folder = temp / "open";
  const std::string path = folder + "/read only.txt";
  put_file(path, "old\n");
  ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  // The folder would allow a replacement, so the refusal comes from the file's own mode.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::expected<void, std::string> result;
  {
    AsOrdinaryUser user;
    if (!user.in_effect()) GTEST_SKIP() << "cannot act as an ordinary user here";
    result = write_file_blocking(path, "new\n");
  }
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Permission denied (os error 13); the old content is intact");
  EXPECT_EQ(file_content(path), "old\n");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"read only.txt"});
}

// Every extended attribute of a file, by name.
std::map<std::string, std::string> attributes_of(const std::string& path) {
  std::map<std::string, std::string> attributes;
  char names[4096];
  // llistxattr fills the buffer with names that each end in a NUL, and the loop steps past each
  // name and its NUL. A failed call gives -1, so the loop does not run.
  const ssize_t size = ::llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t length = ::lgetxattr(path.c_str(), names + at, value, sizeof value);
    // A value that cannot be read (length -1) is recorded as empty, not skipped.
    attributes[names + at] = std::string(value, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
  }
  return attributes;
}

// Whether the file system under the test folder keeps user attributes at all.
bool keeps_attributes(const TempFolder& temp) {
  put_file(temp / "probe", "");
  // Whether one user attribute can be set on a probe file decides the answer; the probe is removed
  // either way.
  const bool kept = ::setxattr((temp / "probe").c_str(), "user.probe", "1", 1, 0) == 0;
  fs::remove(temp / "probe");
  return kept;
}

TEST(WriteFileAttributes, TheReplacementKeepsUserAttributesAndTheAccessList) {
  TempFolder temp;
  if (!keeps_attributes(temp)) GTEST_SKIP() << "the file system under " << temp.path() << " keeps no extended attributes";
  const std::string path = temp / "labelled.txt";
  put_file(path, "old\n");
  ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "https://example.test/a", 22, 0), 0);
  // setfacl grants a second user read and write, which adds system.posix_acl_access to the file's
  // attributes.
  ASSERT_EQ(std::system(("setfacl -m u:65534:rw '" + path + "'").c_str()), 0) << "setfacl (package acl) is needed";
  const auto before = attributes_of(path);
  ASSERT_TRUE(before.contains("system.posix_acl_access"));
  const ino_t inode = inode_of(path);

  ASSERT_TRUE(write_file_blocking(path, "new\n").has_value());
  EXPECT_EQ(file_content(path), "new\n");
  EXPECT_NE(inode_of(path), inode) << "the file was to be replaced, not written in place";
  // Every attribute, the access list among them, matches what the old file had.
  EXPECT_EQ(attributes_of(path), before);
  EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"labelled.txt"});
}

TEST(WriteFileAttributes, AnAttributeThatCannotBeReadKeepsTheFileInPlace) {
  TempFolder temp;
  if (!keeps_attributes(temp)) GTEST_SKIP() << "the file system under " << temp.path() << " keeps no extended attributes";
  const std::string folder = temp / "open";
  const std::string path = folder + "/write only.txt";
  put_file(path, "old\n");
  ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "kept", 4, 0), 0);
  ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  // Its owner may write it but not read it, nor so its user attributes.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  if (::geteuid() == 0) {
    // As root, the file goes to the ordinary user the test acts as, so its owner bits apply.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  const ino_t inode = inode_of(path);
  std::expected<void, std::string> result;
  {
    AsOrdinaryUser user;
    if (!user.in_effect()) GTEST_SKIP() << "cannot act as an ordinary user here";
    result = write_file_blocking(path, "new\n");
  }
  ASSERT_TRUE(result.has_value()) << result.error();
  // Unable to read the attribute to copy it, the save wrote in place, and the attribute stayed
  // where it was.
  EXPECT_EQ(inode_of(path), inode);
  EXPECT_EQ(file_content(path), "new\n");
  EXPECT_EQ(attributes_of(path).at("user.origin"), "kept");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"write only.txt"});
}

TEST(WriteFileTest, TemporariesOfEndedProcessesGoAtTheNextSave) {
  TempFolder temp;
  const std::string path = temp / "notes.txt";
  put_file(path, "old\n");
  // A temporary is named after the file and a process id; this one belongs to a process that has
  // ended.
  const std::string stale = ".notes.txt.tessvane-" + std::to_string(tessvane::testing::ended_process_id()) + "-0-1f";
  // This one names the running process, so it must survive.
  const std::string running = ".notes.txt.tessvane-" + std::to_string(::getpid()) + "-0-2f";
  // Same ended process but another file, so a save of notes.txt leaves it.
  const std::string other_file = ".other.txt.tessvane-" + std::to_string(tessvane::testing::ended_process_id()) + "-0-3f";
  for (const auto& name : {stale, running, other_file}) put_file(temp / name, "part");
  fs::create_hard_link(path, temp / "link.txt");

  // Written in place (the file has a second name): the leftover goes all the same.
  ASSERT_TRUE(write_file_blocking(path, "new\n").has_value());
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{running, other_file, "link.txt", "notes.txt"}));
  fs::remove(temp / "link.txt");
  // After the link is removed the file has one name again, so this save replaces it; the stale
  // temporary put back shows it is removed on that path too.
  put_file(temp / stale, "part");
  ASSERT_TRUE(write_file_blocking(path, "newer\n").has_value());
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{running, other_file, "notes.txt"}));
}

}  // namespace
}  // namespace tessvane::editor
