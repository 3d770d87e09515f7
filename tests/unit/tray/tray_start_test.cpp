#include "tray/tray_start.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/fake/fake_app.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::tray {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(TrayStart, WithoutAHelperBesideTheExecutableThereIsNoMenuBarItem) {
  // The test executable's folder holds no helper.
  ASSERT_FALSE(fs::exists(fs::read_symlink("/proc/self/exe").parent_path() / helper_file_name));
  framework::fake::FakeApp app;
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(start_tray(app, "http://127.0.0.1:9"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tray: tessvane-tray-helper not found next to the binary \u2014 no menu bar item\n");
}

TEST(TrayThread, YieldsWhileTheSiblingRunsThenRunsASessionUntilItEndsForGood) {
  char pattern[] = "/tmp/tessvane-yield-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  const fs::path marker = root / "home/.config/tessvane/quillet-running";
  fs::create_directories(marker.parent_path());
  std::ofstream(marker) << ::getpid();
  testing::ScopedEnv env;
  env.set("HOME", (root / "home").string())
      .set("TESSVANE_TOKEN", "t")
      .set("FAKE_HELPER_LOG", (root / "helper.log").string())
      .set("FAKE_HELPER_LINES", "1")
      .unset("FAKE_HELPER_ACTIONS");
  framework::fake::FakeApp app;
  ASSERT_TRUE(app.build_window({.label = "main", .page = "index.html"}));

  ::testing::internal::CaptureStderr();
  std::jthread tray(run_tray_thread,
                   TrayThreadContext{&app, "http://127.0.0.1:9",
                                     std::string(TESSVANE_FIXTURES) + "/fake-tray-helper/tessvane-tray-helper", 10ms,
                                     10ms});
  // Several yield periods pass with the sibling running before it goes.
  std::this_thread::sleep_for(200ms);
  fs::remove(marker);
  tray.join();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tray: Tessvane Quillet is running \u2014 yielding the menu bar \u25c7\n"
            "tray: Tessvane Quillet gone \u2014 reclaiming the menu bar \u25c7\n"
            "tray: helper pipe closed \u2014 stopping tray updates\n");
  app.run_posted();
  ASSERT_FALSE(app.badge_counts.empty());
  EXPECT_EQ(app.badge_counts.front(), 0u) << "the badge is cleared when yielding";
  fs::remove_all(root);
}

}  // namespace
}  // namespace tessvane::tray
