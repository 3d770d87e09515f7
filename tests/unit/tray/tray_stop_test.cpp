#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "framework/fake/fake_app.hpp"
#include "tests/unit/support/tray_answers.hpp"
#include "tests/unit/support/http_test_server.hpp"
#include "tests/unit/support/scoped_env.hpp"
#include "tray/tray_start.hpp"

namespace tessvane::tray {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Answer;
using testing::HttpTestServer;
using testing::RecordedRequest;

// A helper that tells its process id, asks for the window after its first line,
// and leaves a child behind that holds its output open, so that the output never
// ends by itself.
constexpr const char* lingering_helper = R"(#!/bin/sh
printf '%s' $$ > "$HELPER_PID"
sleep 30 &
read -r line
printf '{"action":"open"}\n'
while read -r line; do :; done
)";

TEST(TrayStop, TheApplicationEndsTheTrayThreadWithItsHelperAndReaderBeforeItGoes) {
  char pattern[] = "/tmp/tessvane-stop-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  fs::create_directories(root / "home/.config/tessvane");
  const fs::path helper = root / "helper";
  std::ofstream(helper) << lingering_helper;
  fs::permissions(helper, fs::perms::owner_all);
  testing::ScopedEnv env;
  env.set("HOME", (root / "home").string())
      .set("TESSVANE_TOKEN", "t")
      .set("HELPER_PID", (root / "pid").string());

  auto asked = std::make_shared<std::promise<void>>();
  std::once_flag first;
  HttpTestServer server([&](const RecordedRequest&) {
    std::call_once(first, [&] { asked->set_value(); });
    return Answer{200, {{"Content-Type", "application/json"}}, "{}"};
  });

  auto app = std::make_unique<framework::fake::FakeApp>();
  ASSERT_TRUE(app->build_window({.label = "main", .page = "index.html"}));
  // Periods far longer than the test: only the stop can end the waits.
  ASSERT_TRUE(app->start_thread([context = TrayThreadContext{app.get(), server.base(), helper.string(), 1h, 1h}](
                                    std::stop_token stop) { run_tray_thread(std::move(stop), context); }));
  ASSERT_EQ(asked->get_future().wait_for(20s), std::future_status::ready) << "the tray never polled";

  auto gone = std::make_shared<std::promise<void>>();
  auto destroyed = gone->get_future();
  std::thread([app = std::move(app), gone]() mutable {
    app.reset();
    gone->set_value();
  }).detach();
  ASSERT_EQ(destroyed.wait_for(20s), std::future_status::ready) << "the application waits for its tray thread";

  // The helper was ended and reaped along with the thread.
  pid_t pid = 0;
  std::ifstream(root / "pid") >> pid;
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  fs::remove_all(root);
}

// A helper that tells its process id through the fifo $HELPER_READY and then never
// reads its input, nor exits when its input ends.
constexpr const char* deaf_helper = R"(#!/bin/sh
printf '%s\n' $$ > "$HELPER_READY"
exec sleep 600
)";

TEST(TrayStop, AHelperThatStopsReadingHoldsUpNeitherTheTrayThreadNorTheEnd) {
  char pattern[] = "/tmp/tessvane-stop-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  fs::create_directories(root / "home/.config/tessvane");
  const fs::path helper = root / "helper";
  std::ofstream(helper) << deaf_helper;
  fs::permissions(helper, fs::perms::owner_all);
  ASSERT_EQ(::mkfifo((root / "ready").c_str(), 0600), 0);
  testing::ScopedEnv env;
  env.set("HOME", (root / "home").string()).set("TESSVANE_TOKEN", "t").set("HELPER_READY", (root / "ready").string());

  // A state line far longer than the pipe holds.
  HttpTestServer server([](const RecordedRequest&) { return testing::many_boards_answer(2'500); });

  auto app = std::make_unique<framework::fake::FakeApp>();
  ASSERT_TRUE(app->build_window({.label = "main", .page = "index.html"}));
  ASSERT_TRUE(app->start_thread([context = TrayThreadContext{app.get(), server.base(), helper.string(), 1h, 1h}](
                                    std::stop_token stop) { run_tray_thread(std::move(stop), context); }));
  pid_t pid = 0;
  std::ifstream(root / "ready") >> pid;
  ASSERT_GT(pid, 0);
  // The helper's input, opened beside it: readable once the tray has begun writing
  // the line, which it can then never finish.
  const int input = ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(input, 0);
  pollfd written{input, POLLIN, 0};
  ASSERT_EQ(::poll(&written, 1, 20'000), 1) << "the tray never wrote to its helper";

  auto gone = std::make_shared<std::promise<void>>();
  auto destroyed = gone->get_future();
  std::thread([app = std::move(app), gone]() mutable {
    app.reset();
    gone->set_value();
  }).detach();
  ASSERT_EQ(destroyed.wait_for(20s), std::future_status::ready) << "the end waits for a write nobody reads";
  ::close(input);
  EXPECT_EQ(::kill(pid, 0), -1) << "the helper, given its grace, was killed";
  EXPECT_EQ(errno, ESRCH);
  fs::remove_all(root);
}

}  // namespace
}  // namespace tessvane::tray
