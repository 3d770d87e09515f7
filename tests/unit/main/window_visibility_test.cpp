/*
 * Tests the close hook that `assemble` installs, and the two helpers that set the task-bar
 * activation policy and pick a window to bring forward. Each test builds a FakeApp and adds fake
 * windows from setups. The case names read a setup as a label, then flags for visible and focused,
 * then a flag that makes the visibility query fail. Each test runs the code under test, then
 * compares the calls each fake window recorded with the policies the app was asked to set. The
 * close tests reach the hook only through the assembled app definition, not by calling it
 * directly.
 */
#include <gtest/gtest.h>

#include "framework/fake/fake_app.hpp"
#include "tests/unit/support/fake_windows.hpp"
#include "main/app_main.hpp"
#include "main/window_visibility.hpp"

namespace tessvane::shell {
namespace {

using framework::ActivationPolicy;
using framework::fake::FakeApp;
using Calls = std::vector<std::string>;

using testing::add_windows;
using testing::WindowSetup;

// The handler installed by `assemble`, reached the way the framework reaches it.
void install_assembled_hooks(FakeApp& app) {
  // The backend only has to give the builder a factory; what it records is never looked at here.
  framework::fake::RecordingBackend backend;
  framework::AppBuilder builder(backend.factory());
  assemble(builder);
  // From here on, close requests and window events on the fake app run through the handlers that
  // `assemble` registered.
  app.install_hooks(builder.definition());
}

// Both windows start visible and main is focused. Closing main hides it, but the editor is still
// visible, so no policy is set. Closing the editor then leaves no window visible, and Accessory is
// set exactly once.
TEST(WindowClose, HidesInsteadOfClosingAndLeavesTheTaskBarWithTheLastVisibleWindow) {
  FakeApp app;
  install_assembled_hooks(app);
  add_windows(app, {{"editor", true, false}, {"main", true, true}});

  EXPECT_TRUE(app.request_close("main"));
  EXPECT_EQ(app.fake_window("main")->calls(), Calls{"hide"});
  EXPECT_TRUE(app.policies.empty()) << "the editor is still visible";

  EXPECT_TRUE(app.request_close("editor"));
  EXPECT_EQ(app.fake_window("editor")->calls(), Calls{"hide"});
  EXPECT_EQ(app.policies, std::vector{ActivationPolicy::Accessory});
  // Two close requests leave both windows listed, because the hook hides a window instead of
  // destroying it.
  EXPECT_EQ(app.windows().size(), 2u) << "windows are never destroyed";
}

TEST(WindowClose, OtherWindowEventsChangeNothing) {
  FakeApp app;
  install_assembled_hooks(app);
  add_windows(app, {{"main", true, true}});
  // Only a close request is meant to trigger the hook. Focus, move and resize events must leave
  // close_prevented unset and must touch neither a window nor the policy.
  for (auto kind : {framework::WindowEvent::Kind::Focused, framework::WindowEvent::Kind::Unfocused,
                    framework::WindowEvent::Kind::Moved, framework::WindowEvent::Kind::Resized}) {
    framework::WindowEvent event{kind};
    app.on_window_event(app, *app.fake_window("main"), event);
    EXPECT_FALSE(event.close_prevented);
  }
  EXPECT_TRUE(app.fake_window("main")->calls().empty());
  EXPECT_TRUE(app.policies.empty());
}

// The fourth flag makes the visibility query fail, and the helper must count that window as
// hidden, so Accessory is set. The second app has one visible window out of two, so it sets no
// policy at all.
TEST(AccessoryIfNoneVisible, AFailedVisibilityQueryCountsAsHidden) {
  FakeApp app;
  add_windows(app, {{"main", true, false, true}});
  accessory_if_none_visible(app);
  EXPECT_EQ(app.policies, std::vector{ActivationPolicy::Accessory});

  FakeApp shown;
  add_windows(shown, {{"main", false}, {"main-2", true}});
  accessory_if_none_visible(shown);
  EXPECT_TRUE(shown.policies.empty());
}

// With no address, the order of choice is focused, then visible, then "main", then the first
// window. With an address, only "main" or a label such as "main-2" can be chosen; "editor" and
// "mainly" cannot. If no such window exists, nothing is shown. Scheme and host are lowercased
// before navigating, while the path and query keep their case.
TEST(ShowMainWindow, ChoosesFocusedThenVisibleThenMainThenFirst) {
  struct Case {
    const char* name;
    std::vector<WindowSetup> windows;
    std::optional<std::string> address;
    const char* chosen;
    Calls calls;
  } const cases[] = {
      {"focused beats visible", {{"a", true}, {"b", true, true}, {"main", true}}, {}, "b", {"show", "focus"}},
      {"visible beats main", {{"a"}, {"main"}, {"x", true}}, {}, "x", {"show", "focus"}},
      {"main when none is visible", {{"a"}, {"main"}, {"x"}}, {}, "main", {"show", "focus"}},
      {"the first without main", {{"a"}, {"editor"}}, {}, "a", {"show", "focus"}},
      {"a failing query counts as false", {{"a", true, true, true}, {"b", true}}, {}, "b", {"show", "focus"}},
      {"a parsed address is navigated to",
       {{"main"}},
       "https://Board.Example/b/7?card=2",
       "main",
       {"navigate https://board.example/b/7?card=2", "show", "focus"}},
      {"an unparsable address is skipped", {{"main"}}, "no address at all", "main", {"show", "focus"}},
      {"with an address the focused editor is passed over",
       {{"editor", true, true}, {"main", true}},
       "https://b.example/x",
       "main",
       {"navigate https://b.example/x", "show", "focus"}},
      {"with an address the visible editor is passed over",
       {{"editor", true}, {"main"}, {"main-2"}},
       "https://b.example/x",
       "main",
       {"navigate https://b.example/x", "show", "focus"}},
      {"with an address a focused second main window is chosen",
       {{"editor", true, true}, {"main", true}, {"main-2", true, true}},
       "https://b.example/x",
       "main-2",
       {"navigate https://b.example/x", "show", "focus"}},
      {"a label that only starts with main is no main window",
       {{"mainly", true, true}, {"main"}},
       "https://b.example/x",
       "main",
       {"navigate https://b.example/x", "show", "focus"}},
      {"with an address and only the editor nothing is shown", {{"editor", true, true}}, "https://b.example/x", "", {}},
      {"without an address the focused editor is shown", {{"editor", true, true}, {"main"}}, {}, "editor", {"show", "focus"}},
  };
  for (const auto& c : cases) {
    FakeApp app;
    add_windows(app, c.windows);
    show_main_window(app, c.address);
    // Every case, including the one where no window is shown, asks for Regular exactly once.
    EXPECT_EQ(app.policies, std::vector{ActivationPolicy::Regular}) << c.name;
    for (const auto& setup : c.windows) {
      // Only the chosen label expects calls, and every other window must have recorded none. When
      // chosen is empty, no label matches.
      const Calls expected = std::string(setup.label) == c.chosen ? c.calls : Calls{};
      EXPECT_EQ(app.fake_window(setup.label)->calls(), expected) << c.name << ": " << setup.label;
    }
  }
}

// Accessory is set first, so the switch back to Regular is visible even though there is no window
// to navigate or show.
TEST(ShowMainWindow, WithNoWindowOnlyTheTaskBarPolicyChanges) {
  FakeApp app;
  (void)app.set_activation_policy(ActivationPolicy::Accessory);
  show_main_window(app, "https://board.example/");
  EXPECT_EQ(app.activation_policy(), ActivationPolicy::Regular);
}

}  // namespace
}  // namespace tessvane::shell
