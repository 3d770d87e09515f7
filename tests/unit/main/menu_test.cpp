#include <gtest/gtest.h>

#include "editor/editor_request.hpp"
#include "framework/fake/fake_app.hpp"
#include "tests/unit/support/fake_windows.hpp"
#include "main/app_main.hpp"
#include "main/menu_bar.hpp"
#include "main/menu_events.hpp"

namespace tessvane::shell {
namespace {

using framework::ActivationPolicy;
using framework::CommandItem;
using framework::PredefinedItem;
using framework::fake::FakeApp;
using Calls = std::vector<std::string>;

framework::AppDefinition assembled() {
  framework::fake::RecordingBackend backend;
  framework::AppBuilder builder(backend.factory());
  assemble(builder);
  return builder.definition();
}

framework::StateMap editor_states() {
  framework::StateMap states;
  states.manage(std::make_shared<editor::EditorPending>());
  return states;
}

using testing::add_windows;
using testing::WindowSetup;

TEST(MenuBar, TheSetupHookInstallsTheFourSubmenusBeforeAnyWindow) {
  const auto definition = assembled();
  FakeApp app;
  ASSERT_TRUE(definition.setup(app));
  ASSERT_TRUE(app.menu);
  const auto& submenus = app.menu->submenus;
  ASSERT_EQ(submenus.size(), 4u);
  EXPECT_EQ(submenus[0].title, "Tessvane");
  EXPECT_EQ(submenus[0].items,
            (std::vector<framework::MenuItem>{PredefinedItem::About, PredefinedItem::Separator, PredefinedItem::Hide,
                                              PredefinedItem::HideOthers, PredefinedItem::Separator,
                                              PredefinedItem::Quit}));
  EXPECT_EQ(submenus[1].title, "File");
  EXPECT_EQ(submenus[1].items,
            (std::vector<framework::MenuItem>{
                CommandItem{"new-window", "New Window", "CmdOrCtrl+N", true},
                CommandItem{"new-tab", "New Tab", "CmdOrCtrl+T", true},
                CommandItem{"open-file", "Open File\xE2\x80\xA6", "CmdOrCtrl+O", true},
                PredefinedItem::Separator,
                CommandItem{"close-tab", "Close Tab", "CmdOrCtrl+W", true},
                CommandItem{"close-window", "Close Window", "CmdOrCtrl+Shift+W", true},
            }));
  EXPECT_EQ(submenus[2].title, "Edit");
  EXPECT_EQ(submenus[2].items,
            (std::vector<framework::MenuItem>{PredefinedItem::Undo, PredefinedItem::Redo, PredefinedItem::Separator,
                                              PredefinedItem::Cut, PredefinedItem::Copy, PredefinedItem::Paste,
                                              PredefinedItem::SelectAll}));
  EXPECT_EQ(submenus[3].title, "Window");
  EXPECT_EQ(submenus[3].items,
            (std::vector<framework::MenuItem>{PredefinedItem::Minimize, PredefinedItem::Maximize,
                                              PredefinedItem::Separator, PredefinedItem::Fullscreen}));
}

TEST(MenuBar, AMenuThatCannotBeInstalledStopsStartUpBeforeAnyWindow) {
  const auto definition = assembled();
  FakeApp app;
  app.fail_set_menu = "menu accelerator \"CmdOrCtrl+?\": unknown key";
  const auto result = definition.setup(app);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "menu accelerator \"CmdOrCtrl+?\": unknown key");
  EXPECT_TRUE(app.windows().empty());
}

TEST(NewWindow, NumbersFromTwoAndUsesANumberUpEvenWhenTheBuildFails) {
  std::atomic<std::uint64_t> counter{1};
  FakeApp app;
  app.fail_next_build = "no display";
  ::testing::internal::CaptureStderr();
  open_new_main_window(app, counter);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "new window: no display\n");
  EXPECT_TRUE(app.windows().empty());

  open_new_main_window(app, counter);
  open_new_main_window(app, counter);
  ASSERT_TRUE(app.fake_window("main-3"));
  ASSERT_TRUE(app.fake_window("main-4"));
  EXPECT_EQ(app.windows().size(), 2u);
  EXPECT_EQ(app.fake_window("main-3")->options().page, "index.html");
}

TEST(NewWindow, TheMenuCommandOpensAFreshlyNumberedMainWindow) {
  FakeApp app;
  app.install_hooks(assembled());
  app.choose_menu_item("new-window");
  app.choose_menu_item("new-window");
  const auto windows = app.windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0]->label().rfind("main-", 0), 0u);
  EXPECT_NE(windows[0]->label(), windows[1]->label());
}

TEST(TabCommands, DispatchIntoTheFirstFocusedWindowOnly) {
  struct Case {
    const char* name;
    const char* command;
    std::vector<WindowSetup> windows;
    const char* target;  // none: no page receives it
    const char* script;
  } const cases[] = {
      {"new tab in the focused main window", "new-tab", {{"main", true, true}, {"main-2", true}}, "main",
       "eval window.dispatchEvent(new Event(\"ts:newtab\"))"},
      {"close tab in the focused main window", "close-tab", {{"main", true}, {"main-2", true, true}}, "main-2",
       "eval window.dispatchEvent(new Event(\"ts:closetab\"))"},
      {"the editor window gets it too", "new-tab", {{"editor", true, true}, {"main", true}}, "editor",
       "eval window.dispatchEvent(new Event(\"ts:newtab\"))"},
      {"a failed focus query is not focused", "new-tab", {{"a", true, true, true}, {"main", true, true}}, "main",
       "eval window.dispatchEvent(new Event(\"ts:newtab\"))"},
      {"nothing focused", "new-tab", {{"main", true}, {"main-2"}}, nullptr, ""},
      {"no window at all", "close-tab", {}, nullptr, ""},
  };
  for (const auto& c : cases) {
    FakeApp app;
    add_windows(app, c.windows);
    handle_menu_event(app, {c.command});
    for (const auto& setup : c.windows) {
      const Calls expected = c.target && std::string(setup.label) == c.target ? Calls{c.script} : Calls{};
      EXPECT_EQ(app.fake_window(setup.label)->calls(), expected) << c.name << ": " << setup.label;
    }
  }
}

TEST(CloseWindow, HidesTheFocusedWindowAndLeavesTheTaskBarWhenNothingIsVisible) {
  struct Case {
    const char* name;
    std::vector<WindowSetup> windows;
    const char* hidden;
    std::vector<ActivationPolicy> policies;
  } const cases[] = {
      {"another window stays visible", {{"main", true, true}, {"main-2", true}}, "main", {}},
      {"the last visible window", {{"main", true, true}, {"main-2"}}, "main", {ActivationPolicy::Accessory}},
      {"nothing focused, nothing visible", {{"main"}, {"editor"}}, nullptr, {ActivationPolicy::Accessory}},
      {"nothing focused, one visible", {{"main", true}}, nullptr, {}},
  };
  for (const auto& c : cases) {
    FakeApp app;
    add_windows(app, c.windows);
    handle_menu_event(app, {"close-window"});
    for (const auto& setup : c.windows) {
      const Calls expected = c.hidden && std::string(setup.label) == c.hidden ? Calls{"hide"} : Calls{};
      EXPECT_EQ(app.fake_window(setup.label)->calls(), expected) << c.name << ": " << setup.label;
    }
    EXPECT_EQ(app.policies, c.policies) << c.name;
  }
}

TEST(OpenFile, APickedFileOpensTheEditorOnItAndACancelDoesNothing) {
  FakeApp app(editor_states());
  handle_menu_event(app, {"open-file"});
  ASSERT_EQ(app.dialog_.open_panels.size(), 1u);
  ASSERT_TRUE(app.dialog_.answer(std::nullopt));
  EXPECT_TRUE(app.windows().empty());

  handle_menu_event(app, {"open-file"});
  ASSERT_TRUE(app.dialog_.answer(std::filesystem::path("/work/notes/caf\xe9.md")));
  ASSERT_TRUE(app.fake_window("editor"));
  const auto request = editor::take_pending_requests(app.state<editor::EditorPending>()).request;
  ASSERT_TRUE(request);
  EXPECT_EQ(*request, editor::EditorRequest{.path = "/work/notes/caf\xEF\xBF\xBD.md"});
}

TEST(MenuEvents, AnUnknownIdentifierDoesNothing) {
  FakeApp app;
  add_windows(app, {{"main", true, true}});
  handle_menu_event(app, {"New-Window"});
  handle_menu_event(app, {""});
  EXPECT_EQ(app.windows().size(), 1u);
  EXPECT_TRUE(app.fake_window("main")->calls().empty());
  EXPECT_TRUE(app.policies.empty());
}

}  // namespace
}  // namespace tessvane::shell
