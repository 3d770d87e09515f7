#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/fake/fake_app.hpp"
#include "main/app_main.hpp"
#include "main/summon_shortcut.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::shell {
namespace {

namespace fs = std::filesystem;
using framework::ActivationPolicy;
using framework::ShortcutState;
using framework::fake::FakeApp;
using Calls = std::vector<std::string>;

// A temporary HOME with an optional shortcut file.
class Home {
 public:
  Home() {
    folder_ = fs::temp_directory_path() / ("tessvane-home-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / ".config/tessvane");
    env_.set("HOME", folder_.string());
  }
  ~Home() { fs::remove_all(folder_); }
  void write(const std::string& content) { std::ofstream(shortcut_file(), std::ios::binary) << content; }
  fs::path shortcut_file() const { return folder_ / ".config/tessvane/shortcut"; }
  testing::ScopedEnv& env() { return env_; }

 private:
  testing::ScopedEnv env_;
  fs::path folder_;
};

TEST(SummonShortcutSetting, ReadsTheTrimmedFileWithDefaultAndOff) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file
    std::optional<std::string> setting;
  } const cases[] = {
      {"no file", std::nullopt, "Alt+Shift+Space"},
      {"only white space", " \t\r\n", "Alt+Shift+Space"},
      {"Off padded", " Off \n", std::nullopt},
      {"OFF", "OFF", std::nullopt},
      {"a word starting with off", "offline", "offline"},
      {"Unicode white space trimmed", "\u3000Ctrl+Alt+K\u2003\n", "Ctrl+Alt+K"},
      {"inner white space kept", " Ctrl + K ", "Ctrl + K"},
      {"not UTF-8", "Ctrl+\xff", "Alt+Shift+Space"},
  };
  for (const auto& c : cases) {
    Home home;
    if (c.content) home.write(*c.content);
    EXPECT_EQ(summon_shortcut_setting(), c.setting) << c.name;
  }
}

TEST(SummonShortcutSetting, TakesTheDefaultWithoutAUsableHomeOrFile) {
  {
    Home home;
    fs::create_directory(home.shortcut_file());
    EXPECT_EQ(summon_shortcut_setting(), "Alt+Shift+Space") << "a folder in place of the file";
  }
  {
    Home home;
    home.write("off");
    home.env().unset("HOME");
    EXPECT_EQ(summon_shortcut_setting(), "Alt+Shift+Space") << "HOME unset";
  }
  {
    Home home;
    home.write("off");
    home.env().set("HOME", "/tmp/\xff");
    EXPECT_EQ(summon_shortcut_setting(), "Alt+Shift+Space") << "HOME not UTF-8";
  }
}

TEST(ShortcutCandidates, FallsBackOnTheDefaultUnlessItIsTheDefault) {
  EXPECT_EQ(shortcut_candidates("Alt+Shift+Space"), Calls{"Alt+Shift+Space"});
  EXPECT_EQ(shortcut_candidates("Ctrl+Alt+K"), (Calls{"Ctrl+Alt+K", "Alt+Shift+Space"}));
  EXPECT_EQ(shortcut_candidates("alt+shift+space"), (Calls{"alt+shift+space", "Alt+Shift+Space"}));
}

TEST(RegisterSummonShortcut, WritesOneLinePerRefusedCandidateAndStopsAtTheFirstAccepted) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::map<std::string, std::string> refused;
    Calls attempted, registered;
    std::string stderr_text;
  } const cases[] = {
      {"the default", std::nullopt, {}, {"Alt+Shift+Space"}, {"Alt+Shift+Space"}, ""},
      {"off", "off\n", {}, {}, {}, ""},
      {"a chosen one accepted", "Ctrl+Alt+K", {}, {"Ctrl+Alt+K"}, {"Ctrl+Alt+K"}, ""},
      {"a chosen one refused",
       "Ctrl+Bogus\n",
       {{"Ctrl+Bogus", "unknown key in shortcut"}},
       {"Ctrl+Bogus", "Alt+Shift+Space"},
       {"Alt+Shift+Space"},
       "summon shortcut \"Ctrl+Bogus\": unknown key in shortcut \u2014 check ~/.config/tessvane/shortcut\n"},
      {"both refused, quoted and escaped",
       "Ctrl+\"x\\\ty",
       {{"Ctrl+\"x\\\ty", "bad"}, {"Alt+Shift+Space", "the key combination is already taken"}},
       {"Ctrl+\"x\\\ty", "Alt+Shift+Space"},
       {},
       "summon shortcut \"Ctrl+\\\"x\\\\\\ty\": bad \u2014 check ~/.config/tessvane/shortcut\n"
       "summon shortcut \"Alt+Shift+Space\": the key combination is already taken \u2014 check "
       "~/.config/tessvane/shortcut\n"},
      {"the default written out is tried once",
       "Alt+Shift+Space",
       {{"Alt+Shift+Space", "taken"}},
       {"Alt+Shift+Space"},
       {},
       "summon shortcut \"Alt+Shift+Space\": taken \u2014 check ~/.config/tessvane/shortcut\n"},
  };
  for (const auto& c : cases) {
    Home home;
    if (c.file) home.write(*c.file);
    FakeApp app;
    app.shortcuts_.refuse = c.refused;
    ::testing::internal::CaptureStderr();
    register_summon_shortcut(app);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderr_text) << c.name;
    EXPECT_EQ(app.shortcuts_.attempted, c.attempted) << c.name;
    EXPECT_EQ(app.shortcuts_.registered, c.registered) << c.name;
  }
}

TEST(RegisterSummonShortcut, RunsInTheSetupHookAndARefusalDoesNotStopStartUp) {
  Home home;
  framework::fake::RecordingBackend backend;
  framework::AppBuilder builder(backend.factory());
  assemble(builder);
  FakeApp app;
  app.shortcuts_.refuse = {{"Alt+Shift+Space", "taken"}};
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(builder.definition().setup(app));
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_EQ(app.shortcuts_.attempted, Calls{"Alt+Shift+Space"});
  EXPECT_TRUE(app.fake_window("main"));
}

TEST(SummonShortcutPress, HidesEverythingWhenFocusedAndShowsMainWhenNot) {
  framework::fake::RecordingBackend backend;
  framework::AppBuilder builder(backend.factory());
  assemble(builder);
  FakeApp app;
  app.install_hooks(builder.definition());
  for (const char* label : {"editor", "main", "main-2"}) ASSERT_TRUE(app.build_window({.label = label}));
  app.fake_window("editor")->visible = true;
  app.fake_window("editor")->focused = true;
  app.fake_window("main-2")->visible = true;

  app.press_shortcut("Alt+Shift+Space", ShortcutState::Released);
  EXPECT_TRUE(app.fake_window("editor")->calls().empty()) << "a release does nothing";

  app.press_shortcut("Alt+Shift+Space");
  for (const char* label : {"editor", "main", "main-2"}) EXPECT_EQ(app.fake_window(label)->calls(), Calls{"hide"});
  EXPECT_EQ(app.policies, std::vector{ActivationPolicy::Accessory});

  app.press_shortcut("Alt+Shift+Space");
  EXPECT_EQ(app.fake_window("main")->calls(), (Calls{"hide", "show", "focus"}));
  EXPECT_EQ(app.fake_window("editor")->calls(), Calls{"hide"});
  EXPECT_EQ(app.policies, (std::vector{ActivationPolicy::Accessory, ActivationPolicy::Regular}));
}

TEST(SummonShortcutPress, WithSeveralVisibleAndNoneFocusedShowsTheFirstVisible) {
  FakeApp app;
  for (const char* label : {"main", "main-2", "main-3"}) ASSERT_TRUE(app.build_window({.label = label}));
  app.fake_window("main-2")->visible = true;
  app.fake_window("main-3")->visible = true;
  handle_summon_shortcut(app, "Alt+Shift+Space", ShortcutState::Pressed);
  EXPECT_EQ(app.fake_window("main-2")->calls(), (Calls{"show", "focus"}));
  EXPECT_TRUE(app.fake_window("main")->calls().empty());
  EXPECT_TRUE(app.fake_window("main-3")->calls().empty());
}

}  // namespace
}  // namespace tessvane::shell
