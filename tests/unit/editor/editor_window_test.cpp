/*
 * Tests open_editor on a FakeApp whose state holds an EditorPending. The first call builds the
 * editor window and leaves the request in the slot for the page to take. Later calls raise the
 * window and send the request as an editor-open event. Further tests check a failed build, the
 * navigation rule given to the window, and the deferred task form.
 */
#include <gtest/gtest.h>

#include "editor/editor_window.hpp"
#include "framework/fake/fake_app.hpp"

namespace tessvane::editor {
namespace {

using framework::ActivationPolicy;

class EditorWindow : public ::testing::Test {
 protected:
  // Registers the EditorPending that the code under test finds through app.state.
  static framework::StateMap states() {
    framework::StateMap map;
    map.manage(std::make_shared<EditorPending>());
    return map;
  }
  // Reads the slot under its lock, as the code under test shares it.
  std::optional<EditorRequest> pending() {
    auto& slot = app.state<EditorPending>();
    std::lock_guard guard(slot.lock);
    return slot.request;
  }
  framework::fake::FakeApp app{states()};
};

TEST_F(EditorWindow, TheFirstRequestBuildsTheWindowAndLeavesTheRequestForItsPage) {
  (void)app.set_activation_policy(ActivationPolicy::Accessory);
  open_editor(app, {.path = "/src/a.txt"});

  const auto window = app.fake_window("editor");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->options().page, "editor.html");
  EXPECT_EQ(window->options().title, "Tessvane — Editor");
  EXPECT_EQ(window->options().inner_width, 1280);
  EXPECT_EQ(window->options().inner_height, 860);
  EXPECT_TRUE(window->options().on_navigation);
  EXPECT_FALSE(window->options().web_host);
  EXPECT_FALSE(window->options().on_download);
  EXPECT_EQ(pending(), (EditorRequest{.path = "/src/a.txt"}));
  // No event goes out: the page takes its request from the slot.
  EXPECT_TRUE(app.emitted.empty());
  EXPECT_EQ(app.activation_policy(), ActivationPolicy::Regular);
}

TEST_F(EditorWindow, ALaterRequestRaisesTheWindowAndGoesByTheEvent) {
  open_editor(app, {.path = "/first"});
  const auto window = app.fake_window("editor");
  ASSERT_TRUE(window);
  // Taking the request here plays the part of the page that has started.
  EXPECT_EQ(take_pending_requests(app.state<EditorPending>()).request, (EditorRequest{.path = "/first"}));
  (void)window->hide();
  (void)app.set_activation_policy(ActivationPolicy::Accessory);

  open_editor(app, {.artifact = 7, .src = "https://b/7", .title = "Plan"});
  // hide is the test's own call; opening adds show and then focus.
  EXPECT_EQ(window->calls(), (std::vector<std::string>{"hide", "show", "focus"}));
  ASSERT_EQ(app.emitted.size(), 1u);
  EXPECT_EQ(app.emitted[0].first, "editor-open");
  // The event carries the same JSON that serialize_editor_request makes.
  EXPECT_EQ(app.emitted[0].second, R"({"artifact":"7","src":"https://b/7","title":"Plan"})");
  EXPECT_FALSE(pending()) << "a page that has started takes nothing more from the slot";
  EXPECT_EQ(app.activation_policy(), ActivationPolicy::Regular);
  EXPECT_EQ(app.windows().size(), 1u);
}

TEST_F(EditorWindow, AFailedBuildIsReportedAndTheNextRequestReplacesTheWaitingOne) {
  // The next window build fails with this text.
  app.fail_next_build = "no display";
  (void)app.set_activation_policy(ActivationPolicy::Accessory);
  ::testing::internal::CaptureStderr();
  open_editor(app, {.project = "web"});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "editor window: no display\n");
  EXPECT_FALSE(app.window("editor"));
  // The request waits in the slot even though no window exists, and the next open replaces it.
  EXPECT_EQ(pending(), (EditorRequest{.project = "web"}));
  EXPECT_EQ(app.activation_policy(), ActivationPolicy::Regular);

  open_editor(app, {.path = "/second"});
  EXPECT_TRUE(app.window("editor"));
  EXPECT_EQ(take_pending_requests(app.state<EditorPending>()).request, (EditorRequest{.path = "/second"}));
  EXPECT_TRUE(app.emitted.empty());
}

TEST_F(EditorWindow, ItsPageOnlyEverShowsEmbeddedPagesAndEverythingElseGoesToTheOpener) {
  open_editor(app, {});
  // on_navigation tells whether the window may load a URL.
  const auto& allowed = app.fake_window("editor")->options().on_navigation;
  ASSERT_TRUE(allowed);
  const struct {
    const char* url;
    bool stays;
  } cases[] = {
      {"tessvane-app://localhost/editor.html", true},
      {"tessvane-app://localhost/index.html", true},
      {"blob:tessvane-app://localhost/5f0c", true},
      {"about:blank", true},
      {"https://tessvane.app/boards/x", false},
      {"http://127.0.0.1:8080/", false},
      {"mailto:someone@example.com", false},
      {"file:///etc/passwd", false},
      {"data:text/html,x", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    const auto url = platform::url::parse(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(allowed(*url), c.stays) << c.url;
    // Every refused URL goes to the opener in its href form, in the order tried.
    if (!c.stays) expected.push_back(url->href());
  }
  EXPECT_EQ(app.opener_.opened, expected);
}

TEST_F(EditorWindow, TheTaskOpensTheEditorOnlyWhenRun) {
  // Building the task opens nothing; opening happens only when it is called.
  auto task = open_editor_task(app, {.hint = "main.cpp"});
  EXPECT_FALSE(app.window("editor"));
  task();
  EXPECT_TRUE(app.window("editor"));
  EXPECT_EQ(pending(), (EditorRequest{.hint = "main.cpp"}));
}

}  // namespace
}  // namespace tessvane::editor
