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
#include "tests/unit/support/http_test_server.hpp"
#include "tests/unit/support/scoped_env.hpp"
#include "tests/unit/support/tray_answers.hpp"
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

// A home folder, a helper script, and the fake application whose tray thread runs
// that helper with periods far longer than the test: only the stop can end the waits.
class TrayStop : public ::testing::Test {
 protected:
  TrayStop() {
    char pattern[] = "/tmp/tessvane-stop-XXXXXX";
    root_ = ::mkdtemp(pattern);
    fs::create_directories(root_ / "home/.config/tessvane");
    env_.set("HOME", (root_ / "home").string()).set("TESSVANE_TOKEN", "t");
    EXPECT_TRUE(app_->build_window({.label = "main", .page = "index.html"}));
  }
  ~TrayStop() override { fs::remove_all(root_); }

  void start_tray(const char* script, const std::string& base) {
    const fs::path helper = root_ / "helper";
    std::ofstream(helper) << script;
    fs::permissions(helper, fs::perms::owner_all);
    ASSERT_TRUE(app_->start_thread([context = TrayThreadContext{app_.get(), base, helper.string(), 1h, 1h}](
                                       std::stop_token stop) { run_tray_thread(std::move(stop), context); }));
  }

  // Destroys the application, which stops and joins its threads, on a thread of its
  // own; false when that has not ended in time.
  bool application_ends() {
    auto gone = std::make_shared<std::promise<void>>();
    auto destroyed = gone->get_future();
    std::thread([app = std::move(app_), gone]() mutable {
      app.reset();
      gone->set_value();
    }).detach();
    return destroyed.wait_for(20s) == std::future_status::ready;
  }

  static void expect_gone(pid_t pid) {
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), -1) << "the helper was ended and reaped";
    EXPECT_EQ(errno, ESRCH);
  }

  fs::path root_;
  testing::ScopedEnv env_;
  std::unique_ptr<framework::fake::FakeApp> app_ = std::make_unique<framework::fake::FakeApp>();
};

TEST_F(TrayStop, TheApplicationEndsTheTrayThreadWithItsHelperAndReaderBeforeItGoes) {
  env_.set("HELPER_PID", (root_ / "pid").string());
  auto asked = std::make_shared<std::promise<void>>();
  std::once_flag first;
  HttpTestServer server([&](const RecordedRequest&) {
    std::call_once(first, [&] { asked->set_value(); });
    return Answer{200, {{"Content-Type", "application/json"}}, "{}"};
  });
  start_tray(lingering_helper, server.base());
  ASSERT_EQ(asked->get_future().wait_for(20s), std::future_status::ready) << "the tray never polled";

  ASSERT_TRUE(application_ends()) << "the application waits for its tray thread";
  pid_t pid = 0;
  std::ifstream(root_ / "pid") >> pid;
  expect_gone(pid);
}

// A helper that tells its process id through the fifo $HELPER_READY and then never
// reads its input, nor exits when its input ends.
constexpr const char* deaf_helper = R"(#!/bin/sh
printf '%s\n' $$ > "$HELPER_READY"
exec sleep 600
)";

TEST_F(TrayStop, AHelperThatStopsReadingHoldsUpNeitherTheTrayThreadNorTheEnd) {
  ASSERT_EQ(::mkfifo((root_ / "ready").c_str(), 0600), 0);
  env_.set("HELPER_READY", (root_ / "ready").string());
  // A state line far longer than the pipe holds.
  HttpTestServer server([](const RecordedRequest&) { return testing::many_boards_answer(2'500); });
  start_tray(deaf_helper, server.base());
  pid_t pid = 0;
  std::ifstream(root_ / "ready") >> pid;
  ASSERT_GT(pid, 0);
  // The helper's input, opened beside it: readable once the tray has begun writing
  // the line, which it can then never finish.
  const int input = ::open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(input, 0);
  pollfd written{input, POLLIN, 0};
  ASSERT_EQ(::poll(&written, 1, 20'000), 1) << "the tray never wrote to its helper";

  ASSERT_TRUE(application_ends()) << "the end waits for a write nobody reads";
  ::close(input);
  expect_gone(pid);
}

}  // namespace
}  // namespace tessvane::tray
