/*
 * Tests how the tray starts and how its thread shares the menu bar with a sibling application. One
 * test checks that start_tray succeeds quietly when no helper sits beside the executable. The
 * other runs run_tray_thread against a fake helper while a marker file shows the sibling running.
 * OpenCounter counts inotify open events to prove the thread checked the marker three times. The
 * test then removes the marker and checks the logged lines and the cleared badge.
 */
#include "tray/tray_start.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/fake/fake_app.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::tray {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counts the times a file is opened: each look of the tray thread at the marker opens it.
class OpenCounter {
 public:
  // A non-blocking descriptor keeps read from stalling, since poll already waits; if the watch
  // cannot be added, the descriptor is closed and set to -1, so watching() reports false.
  explicit OpenCounter(const fs::path& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, file.c_str(), IN_OPEN) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~OpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  bool watching() const { return fd_ >= 0; }
  // Whether the file was opened `wanted` times before `bound` ran out.
  bool wait_for(int wanted, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (opened_ < wanted) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{fd_, POLLIN, 0};
      // Gives up when the deadline has passed, or when poll times out or fails before any event
      // arrives.
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      alignas(inotify_event) char buffer[4096];
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      // One read may return several events; each is a header followed by len name bytes, so
      // stepping by both lands on the next event and counts each open once.
      for (ssize_t at = 0; at < got; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(buffer + at)->len)
        ++opened_;
    }
    return true;
  }

 private:
  int fd_;
  int opened_ = 0;
};

TEST(TrayStart, WithoutAHelperBesideTheExecutableThereIsNoMenuBarItem) {
  // The test executable's folder holds no helper.
  ASSERT_FALSE(fs::exists(fs::read_symlink("/proc/self/exe").parent_path() / helper_file_name));
  framework::fake::FakeApp app;
  ::testing::internal::CaptureStderr();
  // A missing helper still counts as success: only the message is written and no menu bar item
  // appears.
  EXPECT_TRUE(start_tray(app, "http://127.0.0.1:9"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tray: tessvane-tray-helper not found next to the binary \u2014 no menu bar item\n");
}

TEST(TrayThread, YieldsWhileTheSiblingRunsThenRunsASessionUntilItEndsForGood) {
  char pattern[] = "/tmp/tessvane-yield-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  const fs::path marker = root / "home/.config/tessvane/quillet-running";
  fs::create_directories(marker.parent_path());
  // The marker holds this test's own live process id.
  std::ofstream(marker) << ::getpid();
  testing::ScopedEnv env;
  env.set("HOME", (root / "home").string())
      .set("TESSVANE_TOKEN", "t")
      .set("FAKE_HELPER_LOG", (root / "helper.log").string())
      .set("FAKE_HELPER_LINES", "1")
      .unset("FAKE_HELPER_ACTIONS");
  framework::fake::FakeApp app;
  ASSERT_TRUE(app.build_window({.label = "main", .page = "index.html"}));
  OpenCounter looks(marker);
  ASSERT_TRUE(looks.watching());

  ::testing::internal::CaptureStderr();
  // Both periods are 10 ms, so three looks fit well within the 10 s bound of wait_for.
  std::jthread tray(run_tray_thread,
                   TrayThreadContext{&app, "http://127.0.0.1:9",
                                     std::string(TESSVANE_FIXTURES) + "/fake-tray-helper/tessvane-tray-helper", 10ms,
                                     10ms});
  // The first look and two more after a yield period each, with the sibling running.
  const bool looked = looks.wait_for(3, 10s);
  // Removing the marker before joining lets the thread log the reclaim and run its helper session
  // until the pipe closes.
  fs::remove(marker);
  tray.join();
  EXPECT_TRUE(looked) << "the tray thread did not look at the marker three times";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tray: Tessvane Quillet is running \u2014 yielding the menu bar \u25c7\n"
            "tray: Tessvane Quillet gone \u2014 reclaiming the menu bar \u25c7\n"
            "tray: helper pipe closed \u2014 stopping tray updates\n");
  // Runs the work the tray thread posted to the app, which fills badge_counts; the first entry is
  // 0 from the yield.
  app.run_posted();
  ASSERT_FALSE(app.badge_counts.empty());
  EXPECT_EQ(app.badge_counts.front(), 0u) << "the badge is cleared when yielding";
  fs::remove_all(root);
}

}  // namespace
}  // namespace tessvane::tray
