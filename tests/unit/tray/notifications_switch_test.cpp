/*
 * Tests the notifications switch, a file at $HOME/.config/tessvane/notifications.
 * notifications_path builds its path from HOME, notifications_enabled reads the file, and
 * set_notifications writes it. Each test gets a fresh temporary HOME without the config folder, so
 * a write has to create it. The helpers write and read the file as raw bytes.
 */
#include "tray/notifications_switch.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::tray {
namespace {

namespace fs = std::filesystem;

class NotificationsSwitch : public ::testing::Test {
 protected:
  NotificationsSwitch() {
    char pattern[] = "/tmp/tessvane-switch-XXXXXX";
    home_ = ::mkdtemp(pattern);
    env_.set("HOME", home_.string());
  }
  ~NotificationsSwitch() override { fs::remove_all(home_); }

  fs::path file() const { return home_ / ".config/tessvane/notifications"; }
  void write(const std::string& content) {
    fs::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << content;
  }
  std::string content() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path home_;
  testing::ScopedEnv env_;
};

TEST_F(NotificationsSwitch, PathIsTheHomeTextFollowedByTheFileName) {
  // The path is plain text joining: a trailing slash in HOME leaves a doubled slash and is not
  // normalized away.
  env_.set("HOME", "/home/u/");
  EXPECT_EQ(notifications_path(), "/home/u//.config/tessvane/notifications");
  env_.unset("HOME");
  EXPECT_EQ(notifications_path(), std::nullopt);
}

// With no file, notifications are on.
TEST_F(NotificationsSwitch, ReadsOffOnlyFromZeroOrOff) {
  EXPECT_TRUE(notifications_enabled()) << "no file";
  const struct {
    std::string content;
    bool on;
  } cases[] = {
      {"0", false}, {" 0 \n", false}, {"OFF\n", false}, {"oFf", false}, {"1", true},
      {"", true},   {"no", true},     {"00", true},     {"false", true}, {"\xff", true},
  };
  // Off comes only from a trimmed 0 or a case-insensitive off. Every other content leaves
  // notifications on, including empty text, 00, no, false and a non-UTF-8 byte.
  for (const auto& c : cases) {
    write(c.content);
    EXPECT_EQ(notifications_enabled(), c.on) << '"' << c.content << '"';
  }
}

TEST_F(NotificationsSwitch, WritesOneByteCreatingTheFolder) {
  set_notifications(false);
  // The write is the single byte 0 or 1, with no newline.
  EXPECT_EQ(content(), "0");
  EXPECT_FALSE(notifications_enabled());
  set_notifications(true);
  EXPECT_EQ(content(), "1");
  EXPECT_TRUE(notifications_enabled());
}

TEST_F(NotificationsSwitch, WithoutHomeNothingIsWrittenAndNotificationsAreOn) {
  env_.unset("HOME");
  // Without HOME there is no path, so the write is dropped and the default stays on.
  set_notifications(false);
  EXPECT_TRUE(notifications_enabled());
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(NotificationsSwitch, AnUnwritableFolderIsIgnored) {
  // A regular file named .config blocks the folder, so the write fails without an error and the
  // default on remains.
  std::ofstream(home_ / ".config") << "a file where the folder should be";
  set_notifications(false);
  EXPECT_TRUE(notifications_enabled());
}

TEST_F(NotificationsSwitch, OnlyARegularFileIsWrittenAndAPipeIsNeverWaitedOn) {
  fs::create_directories(file().parent_path());
  // A plain open for writing on a FIFO would wait for a reader. set_notifications must return
  // without touching it, and the FIFO must still be there afterwards.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  auto written = std::async(std::launch::async, [] { set_notifications(false); });
  if (written.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the write waits for a reader of the pipe";
    // If the write hangs, opening a non-blocking reader releases it, so the test fails instead of
    // hanging.
    const int reader = ::open(file().c_str(), O_RDONLY | O_NONBLOCK);
    written.wait();
    ::close(reader);
  }
  EXPECT_TRUE(fs::is_fifo(file()));

  fs::remove(file());
  // A directory at the file's path must also be left alone, and it reads as on.
  fs::create_directory(file());
  set_notifications(false);
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_TRUE(notifications_enabled());
}

}  // namespace
}  // namespace tessvane::tray
