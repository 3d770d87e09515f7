/*
 * Checks companion_running(), which the tests expect to read a process id from quillet-running
 * under $HOME/.config/tessvane and to answer true only for a strictly written id of a live
 * process. The fixture gives each test a fresh temporary HOME with the config folder already made,
 * and marker() rewrites the file. The tests then vary the marker's content, the owner of the
 * process it names, and HOME itself.
 */
#include "tray/companion.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/unit/support/processes_and_limits.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::tray {
namespace {

namespace fs = std::filesystem;

class CompanionMarker : public ::testing::Test {
 protected:
  CompanionMarker() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array
    // rather than a string literal.
    char pattern[] = "/tmp/tessvane-companion-XXXXXX";
    home_ = ::mkdtemp(pattern);
    fs::create_directories(home_ / ".config/tessvane");
    env_.set("HOME", home_.string());
  }
  ~CompanionMarker() override { fs::remove_all(home_); }

  // ofstream truncates by default, so each call replaces the whole marker; binary mode keeps a
  // \r\n ending as written.
  void marker(const std::string& content) {
    std::ofstream(home_ / ".config/tessvane/quillet-running", std::ios::binary) << content;
  }

  fs::path home_;
  testing::ScopedEnv env_;
};

TEST_F(CompanionMarker, ReadsTheMarkerStrictly) {
  // This test's own pid is a live process, so every case that should read as running is built on
  // it.
  const std::string live = std::to_string(::getpid());
  const struct {
    std::string content;
    bool running;
  } cases[] = {
      {" " + live + " \n", true},
      {"\t+" + live + "\r\n", true},
      {"-" + live, false},
      {"0", false},
      {"", false},
      {" \n", false},
      {"+", false},
      {"-", false},
      {"+-" + live, false},
      {"++" + live, false},
      {live + "x", false},
      {live + " 1", false},
      {"2147483648", false},
      {"99999999999", false},
      {"0x10", false},
      {std::to_string(tessvane::testing::ended_process_id()), false},
  };
  // As the cases show, surrounding spaces, tabs and a trailing newline or CRLF are accepted, and
  // so is one leading plus. A minus, zero, empty or blank text, doubled signs, trailing text, a
  // second number, values too large such as 2147483648, hex and a pid that has ended all read as
  // not running.
  for (const auto& c : cases) {
    marker(c.content);
    EXPECT_EQ(companion_running(), c.running) << '"' << c.content << '"';
  }
}

TEST_F(CompanionMarker, AProcessOfAnotherUserCountsAsRunning) {
  // Signal 0 to another user's process fails with EPERM. As root, a child that
  // gives up root asks about this (root's) process; otherwise process 1 is root's.
  if (::geteuid() != 0) {
    marker("1\n");
    EXPECT_TRUE(companion_running());
    return;
  }
  marker(std::to_string(::getpid()));
  // The child no longer runs as root, so it must still be able to enter the temporary home to read
  // the marker; 0755 grants that.
  fs::permissions(home_, fs::perms(0755));
  const pid_t child = ::fork();
  if (child == 0) {
    // Exit 2 marks a failed switch away from root, which the status check below turns into a
    // failure instead of a false pass.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(companion_running() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(CompanionMarker, NoMarkerOrNoHomeIsNotRunning) {
  EXPECT_FALSE(companion_running());
  marker(std::to_string(::getpid()));
  ASSERT_TRUE(companion_running());
  env_.unset("HOME");
  EXPECT_FALSE(companion_running());
  // A HOME that is not valid UTF-8 counts the same as no HOME at all.
  env_.set("HOME", "\xff\xfe");
  EXPECT_FALSE(companion_running());
}

TEST_F(CompanionMarker, AMarkerThatIsNotTextIsNotRunning) {
  // The stray byte after a live pid makes the marker not text, and that must read as not running.
  marker(std::to_string(::getpid()) + "\xff");
  EXPECT_FALSE(companion_running());
}

}  // namespace
}  // namespace tessvane::tray
