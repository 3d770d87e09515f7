/*
 * Tests the helper action protocol. parse_helper_action turns one JSON line into an optional
 * HelperAction, and read_helper_actions reads a helper's output from a file descriptor line by
 * line and applies each action to the application. The reader tests put the whole output into a
 * real pipe and close the write end so the reader meets its end. They then run what was posted to
 * the fake app and inspect the main window's recorded calls and the notifications switch file
 * under the temporary HOME.
 */
#include "tray/helper_actions.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/fake/fake_app.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::tray {
namespace {

namespace fs = std::filesystem;
using Kind = HelperAction::Kind;

// The cases set the rules. Action names are case-sensitive and extra keys are ignored. nav needs a
// string url, and an empty one is allowed. For notif, on is false only for a JSON false and is
// true otherwise, even when it is missing. A byte-order mark, a non-object or bare text gives
// nothing.
TEST(HelperActionLine, ReadsTheFourActions) {
  const struct {
    const char* line;
    std::optional<HelperAction> action;
  } cases[] = {
      {R"({"action":"open"})", HelperAction{Kind::Open}},
      {R"({"action":"quit","url":"x"})", HelperAction{Kind::Quit}},
      {R"({"action":"nav","url":"https://b/a"})", HelperAction{Kind::Navigate, true, "https://b/a"}},
      {R"({"action":"nav","url":""})", HelperAction{Kind::Navigate, true, ""}},
      {R"({"action":"nav"})", std::nullopt},
      {R"({"action":"nav","url":5})", std::nullopt},
      {R"({"action":"notif","on":false})", HelperAction{Kind::Notifications, false}},
      {R"({"action":"notif","on":true})", HelperAction{Kind::Notifications, true}},
      {R"({"action":"notif"})", HelperAction{Kind::Notifications, true}},
      {R"({"action":"notif","on":"false"})", HelperAction{Kind::Notifications, true}},
      {R"({"action":"notif","on":0})", HelperAction{Kind::Notifications, true}},
      {R"({"action":"Open"})", std::nullopt},
      {R"({"action":1})", std::nullopt},
      {R"(["open"])", std::nullopt},
      {"open", std::nullopt},
      {"\xEF\xBB\xBF{\"action\":\"quit\"}", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_helper_action(c.line), c.action) << c.line;
}

// The reader over a real pipe, with the fake application and a home folder for
// the switch file.
class HelperActionReader : public ::testing::Test {
 protected:
  HelperActionReader() {
    char pattern[] = "/tmp/tessvane-actions-XXXXXX";
    home_ = ::mkdtemp(pattern);
    env_.set("HOME", home_.string());
    // The main window has to exist before reading, since open and nav act on it.
    EXPECT_TRUE(app_.build_window({.label = "main", .page = "index.html"}));
  }
  ~HelperActionReader() override { fs::remove_all(home_); }

  // Feeds the bytes as the helper's output, then its end, and reads it all.
  void read(const std::string& output) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Nothing reads yet, so the whole output has to fit in the pipe's capacity; a larger output
    // would block this write.
    ASSERT_EQ(::write(fds[1], output.data(), output.size()), static_cast<ssize_t>(output.size()));
    ::close(fds[1]);
    // Window calls are checked only after run_posted, which runs the work posted to the fake app.
    read_helper_actions(app_, fds[0]);
    app_.run_posted();
    // The reader closes its end itself.
    EXPECT_EQ(::close(fds[0]), -1);
  }
  std::string switch_file() const {
    std::ifstream in(home_ / ".config/tessvane/notifications", std::ios::binary);
    // Reads the file whole as bytes; a missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> main_calls() { return app_.fake_window("main")->calls(); }

  fs::path home_;
  testing::ScopedEnv env_;
  framework::fake::FakeApp app_;
};

TEST_F(HelperActionReader, LinesThatAreNotActionsAreSkipped) {
  // The second line is not JSON and the last names an unknown action. Both are skipped without
  // ending the reading, and the nav line still parses despite its CRLF ending.
  read("{\"action\":\"notif\",\"on\":false}\nnot json\n{\"action\":\"nav\",\"url\":\"https://b.example/x\"}\r\n"
       "{\"action\":\"jump\"}\n");
  EXPECT_EQ(switch_file(), "0");
  // nav first navigates the main window, then shows and focuses it.
  EXPECT_EQ(main_calls(), (std::vector<std::string>{"navigate https://b.example/x", "show", "focus"}));
}

TEST_F(HelperActionReader, ALastLineWithoutNewlineCounts) {
  read("{\"action\":\"open\"}");
  EXPECT_EQ(main_calls(), (std::vector<std::string>{"show", "focus"}));
}

TEST_F(HelperActionReader, ALineLongerThanTheBufferIsReadWhole) {
  // 20,000 bytes of path make the line longer than the reader's buffer, so the reader has to join
  // several reads before it parses.
  const std::string url = "https://b.example/" + std::string(20'000, 'a');
  read("{\"action\":\"nav\",\"url\":\"" + url + "\"}\n");
  EXPECT_EQ(main_calls(), (std::vector<std::string>{"navigate " + url, "show", "focus"}));
}

TEST_F(HelperActionReader, AnEmptyNavAddressBringsTheWindowForwardWithoutNavigating) {
  read("{\"action\":\"nav\",\"url\":\"\"}\n");
  EXPECT_EQ(main_calls(), (std::vector<std::string>{"show", "focus"}));
}

TEST_F(HelperActionReader, TheNavActionNeverNavigatesTheFocusedEditor) {
  ASSERT_TRUE(app_.build_window({.label = "editor", .page = "editor.html"}));
  // The editor is both visible and focused, yet it must get no call; the navigation still goes to
  // main.
  app_.fake_window("editor")->visible = app_.fake_window("editor")->focused = true;
  read("{\"action\":\"nav\",\"url\":\"https://b.example/x\"}\n");
  EXPECT_TRUE(app_.fake_window("editor")->calls().empty());
  EXPECT_EQ(main_calls(), (std::vector<std::string>{"navigate https://b.example/x", "show", "focus"}));
}

TEST_F(HelperActionReader, ALineThatIsNotUtf8EndsTheReading) {
  // Only the first notif takes effect. The non-UTF-8 line stops the reader, so the later notif and
  // open never act.
  read("{\"action\":\"notif\",\"on\":false}\n\xff\xfe\n{\"action\":\"notif\",\"on\":true}\n{\"action\":\"open\"}\n");
  EXPECT_EQ(switch_file(), "0");
  EXPECT_TRUE(main_calls().empty());
}

TEST_F(HelperActionReader, QuitAsksForExitCodeZeroAndReadingGoesOn) {
  // quit sets exit code 0, but the reader carries on, so the notif after it still writes the
  // switch file.
  read("{\"action\":\"quit\"}\n{\"action\":\"notif\",\"on\":false}\n");
  EXPECT_EQ(app_.exit_code, 0);
  EXPECT_EQ(switch_file(), "0");
}

}  // namespace
}  // namespace tessvane::tray
