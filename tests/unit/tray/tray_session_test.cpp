/*
 * Runs whole tray sessions against a local HTTP test server and a helper program. run_tray_session
 * polls the tray endpoint with the token at the given interval and writes a JSON state line for
 * each poll to the helper. It shows notices for grown counts, posts badge counts to the fake app
 * and reads the helper's actions back. The session stops when the helper no longer takes lines.
 * The tests set FAKE_HELPER_LINES to the number of lines the fake helper takes before it leaves,
 * and read back the lines it logged.
 */
#include "tray/tray_session.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/fake/fake_app.hpp"
#include "tests/unit/support/http_test_server.hpp"
#include "tests/unit/support/scoped_env.hpp"
#include "tests/unit/support/tray_answers.hpp"

namespace tessvane::tray {
namespace {

namespace fs = std::filesystem;
using testing::Answer;
using testing::HttpTestServer;
using testing::RecordedRequest;

// Short enough that a session of a few polls ends quickly.
constexpr std::chrono::milliseconds quick_polls{50};
const std::string fake_helper = std::string(TESSVANE_FIXTURES) + "/fake-tray-helper/tessvane-tray-helper";

// A tray answer with this machine listening to one board with the given counts.
Answer tray_answer(int questions, int review) {
  // alpha is both listed in boards and listened to by this machine, so it becomes the single
  // listening entry. The counts go into questions.open and work.inReview.
  const nlohmann::json answer = {
      {"boards", {{{"slug", "alpha"}, {"title", "Alpha"}, {"url", "https://b.example/alpha"}}}},
      {"listeners", {{{"session", testing::this_machine() + ":1"}, {"scopeKind", "board"}, {"scope", "alpha"}}}},
      {"questions", {{"alpha", {{"open", questions}, {"staged", 0}}}}},
      {"work", {{"alpha", {{"open", 0}, {"inReview", review}}}}},
  };
  return {200, {{"Content-Type", "application/json"}}, answer.dump()};
}

std::string ok_line(int questions, int review, bool notifications = true) {
  // The exact line expected for that answer. Keys are in alphabetical order, and pending is true
  // when questions plus review is not zero; for example, 3 and 1 give true.
  return "{\"conn\":\"ok\",\"listening\":[{\"questions\":" + std::to_string(questions) + ",\"review\":" +
         std::to_string(review) +
         ",\"staged\":0,\"title\":\"Alpha\",\"url\":\"https://b.example/alpha\",\"work\":0}],\"notifications\":" +
         (notifications ? "true" : "false") + ",\"pending\":" + (questions + review ? "true" : "false") +
         ",\"recent\":[]}";
}

// A home folder, the fake helper's log and scripted actions, and the fake
// application with its window `main`.
class TraySession : public ::testing::Test {
 protected:
  TraySession() {
    char pattern[] = "/tmp/tessvane-session-XXXXXX";
    root_ = ::mkdtemp(pattern);
    fs::create_directories(root_ / "home/.config/tessvane");
    // A token in the environment keeps the keychain and the files out of the lookup. The helper
    // settings are cleared so that each test opts in to the ones it needs.
    env_.set("HOME", (root_ / "home").string())
        .set("TESSVANE_TOKEN", "session-token")
        .set("FAKE_HELPER_LOG", (root_ / "helper.log").string())
        .unset("FAKE_HELPER_ACTIONS")
        .unset("FAKE_HELPER_LINES");
    EXPECT_TRUE(app_.build_window({.label = "main", .page = "index.html"}));
  }
  ~TraySession() override { fs::remove_all(root_); }

  std::vector<std::string> helper_log() const {
    std::ifstream log(root_ / "helper.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  // Writes the scripted action lines and points the fake helper at them.
  void actions(const std::string& lines) {
    std::ofstream(root_ / "actions") << lines;
    env_.set("FAKE_HELPER_ACTIONS", (root_ / "actions").string());
  }
  void sibling_running() {
    // The marker names this process, which is alive, so the session sees the companion as running.
    std::ofstream(root_ / "home/.config/tessvane/quillet-running") << ::getpid();
  }

  fs::path root_;
  testing::ScopedEnv env_;
  framework::fake::FakeApp app_;
};

TEST_F(TraySession, PollsStateLinesNotificationsAndBadgeUntilTheHelperLeaves) {
  // The answers of consecutive polls; an offline poll between two "ok" ones leaves
  // the counts to compare with unchanged.
  std::atomic<int> polls{0};
  HttpTestServer server([&](const RecordedRequest&) -> Answer {
    switch (polls++) {
      case 0: return tray_answer(1, 0);
      // A refused status counts as offline, and so does a body that is not JSON in later polls.
      case 1: return {401, {}, "no"};
      case 2: return tray_answer(3, 1);
      default: return {200, {}, "not json"};
    }
  });
  env_.set("FAKE_HELPER_LINES", "4");
  actions("{\"action\":\"open\"}\n");

  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, server.base(), fake_helper, quick_polls));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  // The message about the closed pipe is the only thing the session writes to stderr.
  EXPECT_EQ(errors, "tray: helper pipe closed \u2014 stopping tray updates\n");

  const auto log = helper_log();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], ok_line(1, 0));
  EXPECT_EQ(log[1], "{\"conn\":\"offline\",\"listening\":[],\"notifications\":true,\"pending\":false,\"recent\":[]}");
  EXPECT_EQ(log[2], ok_line(3, 1));
  EXPECT_EQ(log[3], "{\"conn\":\"offline\",\"listening\":[],\"notifications\":true,\"pending\":false,\"recent\":[]}");

  // The first poll only sets the counts that later polls are compared with. The single notice
  // comes from the third poll: 2 more questions and 1 more review than the first.
  EXPECT_EQ(app_.notifier_.shown(),
            (std::vector<std::pair<std::string, std::string>>{{"Alpha", "2 new questions \u00b7 1 back in review"}}));
  for (const auto& request : server.requests()) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v1/tray");
    // Every poll is a GET of the tray endpoint carrying the token as a bearer credential.
    EXPECT_EQ(request.header("authorization"), "Bearer session-token");
  }

  app_.run_posted();
  ASSERT_GE(app_.badge_counts.size(), 4u);
  // The badge is questions plus review for each poll: 1, then 0 while offline, then 4, then 0
  // again.
  EXPECT_EQ(std::vector<std::uint64_t>(app_.badge_counts.begin(), app_.badge_counts.begin() + 4),
            (std::vector<std::uint64_t>{1, 0, 4, 0}));
  // The helper's "open" came through the reader thread to the main thread.
  EXPECT_EQ(app_.fake_window("main")->calls(), (std::vector<std::string>{"show", "focus"}));
}

TEST_F(TraySession, PollsThatLeaveTheCountUnchangedPostNothing) {
  HttpTestServer server([](const RecordedRequest&) { return tray_answer(2, 1); });
  env_.set("FAKE_HELPER_LINES", "3");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, server.base(), fake_helper, quick_polls));
  (void)::testing::internal::GetCapturedStderr();
  ASSERT_GE(helper_log().size(), 3u) << "every poll still writes its state line";
  app_.run_posted();
  // Three equal polls give a single badge post of 3, since a count equal to the one already posted
  // is not posted again.
  EXPECT_EQ(app_.badge_counts, (std::vector<std::uint64_t>{3}));
}

TEST_F(TraySession, ASessionsPollsShareOneConnection) {
  // The server keeps connections open, and the test checks that all polls reuse one of them.
  HttpTestServer server([](const RecordedRequest&) { return tray_answer(2, 1); }, testing::Connections::KeepOpen);
  env_.set("FAKE_HELPER_LINES", "3");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, server.base(), fake_helper, quick_polls));
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_GE(server.requests().size(), 3u);
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(TraySession, NotificationsSwitchedOffSkipGrowthAndSayOffInTheLine) {
  std::atomic<int> polls{0};
  HttpTestServer server([&](const RecordedRequest&) { return tray_answer(polls++, 0); });
  // off in the switch file turns notifications off for the session. The growth from 0 to 1 then
  // shows nothing, and the line says notifications false.
  std::ofstream(root_ / "home/.config/tessvane/notifications") << "off";
  env_.set("FAKE_HELPER_LINES", "2");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, server.base(), fake_helper, quick_polls));
  (void)::testing::internal::GetCapturedStderr();
  const auto log = helper_log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1], ok_line(1, 0, false));
  EXPECT_TRUE(app_.notifier_.shown().empty());
}

TEST_F(TraySession, AnAnswerIsReadAsTextAndOnlyStrictJsonWithinTheDepthLimitIsOk) {
  std::atomic<int> polls{0};
  HttpTestServer server([&](const RecordedRequest&) -> Answer {
    auto answer = tray_answer(1, 0);
    switch (polls++) {
      // A byte-order mark before the JSON makes the first poll offline.
      case 0: answer.body = "\xEF\xBB\xBF" + answer.body; break;
      // An invalid byte inside the title still reads as ok, with the byte replaced by U+FFFD.
      case 1: answer.body.replace(answer.body.find("Alpha"), 5, "Al\xFFha"); break;
      // 512 nested arrays go past the depth limit, so this poll is offline as well.
      case 2: answer.body = "{\"boards\":" + std::string(512, '[') + std::string(512, ']') + "}"; break;
      default: break;
    }
    return answer;
  });
  env_.set("FAKE_HELPER_LINES", "4");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, server.base(), fake_helper, quick_polls));
  (void)::testing::internal::GetCapturedStderr();
  const std::string offline =
      "{\"conn\":\"offline\",\"listening\":[],\"notifications\":true,\"pending\":false,\"recent\":[]}";
  std::string replaced = ok_line(1, 0);
  replaced.replace(replaced.find("Alpha"), 5, "Al\uFFFDha");
  EXPECT_EQ(helper_log(), (std::vector<std::string>{offline, replaced, offline, ok_line(1, 0)}));
}

TEST_F(TraySession, FoldersForSettingsAndABrokenNotifierLeaveThePollsGoingOn) {
  // Folders where the settings files belong must not stop the session. Read as files, they give
  // notifications on and no running companion.
  for (const char* name : {"notifications", "quillet-running", "config.json", "token"})
    fs::create_directory(root_ / "home/.config/tessvane" / name);
  // A notifier that throws must not stop the polls either, so every poll still writes its ok line.
  app_.notifier_.throws = true;
  std::atomic<int> polls{0};
  HttpTestServer server([&](const RecordedRequest&) { return tray_answer(polls++, 0); });
  env_.set("FAKE_HELPER_LINES", "3");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, server.base(), fake_helper, quick_polls));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tray: helper pipe closed \u2014 stopping tray updates\n");
  EXPECT_EQ(helper_log(), (std::vector<std::string>{ok_line(0, 0), ok_line(1, 0), ok_line(2, 0)}));
}

TEST_F(TraySession, AHelperThatTakesNoLineForAWholePollPeriodCountsAsGone) {
  // It never reads, and holds its input open: the line cannot be written whole.
  const fs::path deaf = root_ / "deaf-helper";
  std::ofstream(deaf) << "#!/bin/sh\nexec sleep 600\n";
  fs::permissions(deaf, fs::perms::owner_all);
  // 2,500 boards make a state line of roughly 250,000 bytes, more than a pipe holds. The write
  // cannot finish within one poll period, so the helper counts as gone after the first poll.
  HttpTestServer server([](const RecordedRequest&) { return testing::many_boards_answer(2'500); });
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, server.base(), deaf.string(), quick_polls));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tray: helper pipe closed \u2014 stopping tray updates\n");
  // A single request shows that the session stopped instead of polling again.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(TraySession, WithoutATokenNothingIsAsked) {
  // PATH pointing at the root leaves no keychain tool, and the home has no token files, so no
  // token is found.
  env_.unset("TESSVANE_TOKEN").set("PATH", root_.string());
  HttpTestServer server([](const RecordedRequest&) { return tray_answer(1, 1); });
  env_.set("FAKE_HELPER_LINES", "1");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, server.base(), fake_helper, quick_polls));
  (void)::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(helper_log().empty());
  EXPECT_EQ(helper_log()[0],
            "{\"conn\":\"noToken\",\"listening\":[],\"notifications\":true,\"pending\":false,\"recent\":[]}");
  // Without a token no request is made. The line says noToken, and the first badge post is 0.
  EXPECT_TRUE(server.requests().empty());
  app_.run_posted();
  EXPECT_EQ(app_.badge_counts.front(), 0u);
}

TEST_F(TraySession, TheSiblingRunningEndsTheSessionAtTheEndOfTheHelpersInput) {
  sibling_running();
  HttpTestServer server([](const RecordedRequest&) { return tray_answer(1, 1); });
  // With the marker present, the session returns false before it asks the server anything.
  EXPECT_FALSE(run_tray_session(app_, server.base(), fake_helper, quick_polls));
  // The helper was awaited, so it has seen the end of its input already.
  EXPECT_EQ(helper_log(), (std::vector<std::string>{"end"}));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(TraySession, AHelperThatCannotStartEndsTrayUpdates) {
  ::testing::internal::CaptureStderr();
  // The root folder cannot be run as a program, which gives Permission denied, and a missing path
  // gives No such file or directory. Either way the session returns true after printing the spawn
  // error.
  EXPECT_TRUE(run_tray_session(app_, "http://127.0.0.1:9", root_.string(), quick_polls));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tray: helper spawn failed: Permission denied (os error 13)\n");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(run_tray_session(app_, "http://127.0.0.1:9", (root_ / "missing").string(), quick_polls));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tray: helper spawn failed: No such file or directory (os error 2)\n");
}

}  // namespace
}  // namespace tessvane::tray
