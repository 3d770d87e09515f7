/*
 * Tests how incoming links are turned into addresses and actions. deep_link_target maps a parsed
 * link to an address on the TESSVANE_URL base and falls back to the base itself.
 * read_startup_deep_link and handle_open_url look only at the first link. A board address is
 * stored in Pending while no main window exists; otherwise main is navigated, shown and focused.
 * Edit links become EditorRequests that reach the editor through EditorPending or editor-open
 * events, by tasks posted from a thread. open_files_run_handler turns file URLs into editor
 * requests, and setup_app joins all of this at start-up.
 */
#include <gtest/gtest.h>

#include "editor/editor_request.hpp"
#include "framework/fake/fake_app.hpp"
#include "main/deep_links.hpp"
#include "main/opened_files.hpp"
#include "main/pending.hpp"
#include "main/setup.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::shell {
namespace {

using editor::EditorRequest;
using framework::RunEvent;
using framework::fake::FakeApp;

// The base has no trailing slash, so expected targets are built by appending to it directly.
constexpr const char* base = "https://board.example";

// A link that fails to parse records a failure here and yields an empty string, so the comparison
// fails too, with the link in its message.
std::string target_of(const std::string& link) {
  const auto url = platform::url::parse(link);
  EXPECT_TRUE(url) << link;
  return url ? deep_link_target(*url) : std::string();
}

// The own scheme's text after "//" is appended to the base. Same-host https links are kept,
// lowercased and with the default port dropped. Another port, plain http or another host gives the
// bare base. mailto text is glued on like the own scheme; the result still has board.example as
// its host, so it stands.
TEST(DeepLinkTarget, OwnSchemeLinksFollowTheBaseAddress) {
  testing::ScopedEnv env;
  env.set("TESSVANE_URL", std::string(base) + "/");
  const std::string b = base;
  struct Case {
    const char* link;
    std::string target;
  } const cases[] = {
      {"tessvane://boards/x?y=1#top", b + "/boards/x?y=1#top"},
      {"tessvane:boards/x", b},  // glued on, it would name the host board.exampleboards
      {"tessvane:/", b},
      {"tessvane:", b},
      {"tessvane://", b},
      {"tessvane:///boards/x", b + "/boards/x"},
      {"tessvane://boards?", b + "/boards?"},
      {"tessvane://boards/x/", b + "/boards/x/"},
      {"tessvane://boards#", b + "/boards#"},
      {"tessvane://EDIT?path=/x", b + "/EDIT?path=/x"},
      {"https://BOARD.example/boards/x?q", "https://board.example/boards/x?q"},
      {"https://board.example:443/", "https://board.example/"},
      {"https://board.example:8443/boards/x", b},
      {"http://board.example/boards/x", b},
      {"https://other.example/boards/x", b},
      {"https://tessvane.internal/boards/x", b},
      {"mailto:someone@board.example", b + "someone@board.example"},
  };
  for (const auto& c : cases) EXPECT_EQ(target_of(c.link), c.target) << c.link;
}

// The own scheme's text is glued onto the base address as it is; what that makes is a
// board address only while it is on the base address's host.
TEST(DeepLinkTarget, GluedTextThatLeavesTheBaseHostGivesTheBaseAddress) {
  testing::ScopedEnv env;
  struct Case {
    const char* base;
    const char* link;
    const char* target;
  } const cases[] = {
      {"http://127.0.0.1:8080", "tessvane:@example.invalid/phish", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080", "tessvane:boards/x", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080", "tessvane:1/x", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080", "mailto:someone@board.example", "http://127.0.0.1:8080"},
      {"http://127.0.0.1:8080", "tessvane://boards/x?y=1#top", "http://127.0.0.1:8080/boards/x?y=1#top"},
      {"http://board.localhost", "tessvane:.attacker.example/login", "http://board.localhost"},
      {"http://board.localhost", "tessvane:-evil.example/x", "http://board.localhost"},
      {"http://board.localhost", "tessvane:@example.invalid/phish", "http://board.localhost"},
      {"http://board.localhost", "tessvane:%2e/x", "http://board.localhost"},
      {"http://board.localhost", "tessvane::8080/x", "http://board.localhost:8080/x"},
      {"http://board.localhost", "tessvane:/boards/x", "http://board.localhost/boards/x"},
      {"http://board.localhost", "tessvane:?q", "http://board.localhost?q"},
      {"http://board.localhost", "tessvane:#top", "http://board.localhost#top"},
      {"https://board.example/app", "tessvane:boards/x", "https://board.example/appboards/x"},
      {"https://board.example/app", "tessvane:.attacker.example/login", "https://board.example/app.attacker.example/login"},
      {"https://board.example/app", "tessvane:@example.invalid/phish", "https://board.example/app@example.invalid/phish"},
      {nullptr, "tessvane:@example.invalid/phish", "https://tessvane.app"},
      {nullptr, "tessvane:.attacker.example/login", "https://tessvane.app"},
      {nullptr, "tessvane:-evil.example/x", "https://tessvane.app"},
  };
  for (const auto& c : cases) {
    if (c.base)
      env.set("TESSVANE_URL", c.base);
    else
      env.unset("TESSVANE_URL");
    EXPECT_EQ(target_of(c.link), c.target) << (c.base ? c.base : "(default base)") << " " << c.link;
  }
}

// A tessvane.internal https link keeps its own text only while the base is exactly the public one;
// a trailing slash is fine because it is stripped, but an explicit :443 is not. An http link still
// gives the base.
TEST(DeepLinkTarget, MeshLinksKeepTheirTextOnlyWithThePublicBase) {
  testing::ScopedEnv env;
  env.unset("TESSVANE_URL");
  EXPECT_EQ(target_of("https://TESSVANE.internal/boards/x#c"), "https://tessvane.internal/boards/x#c");
  EXPECT_EQ(target_of("https://tessvane.app/boards/x"), "https://tessvane.app/boards/x");
  EXPECT_EQ(target_of("http://tessvane.internal/boards/x"), "https://tessvane.app");
  EXPECT_EQ(target_of("tessvane://boards/x"), "https://tessvane.app/boards/x");

  env.set("TESSVANE_URL", "https://tessvane.app/");
  EXPECT_EQ(target_of("https://tessvane.internal/b"), "https://tessvane.internal/b");
  env.set("TESSVANE_URL", "https://tessvane.app:443");
  EXPECT_EQ(target_of("https://tessvane.internal/b"), "https://tessvane.app:443")
      << "the rule asks for the public base address exactly";
  env.set("TESSVANE_URL", base);
  EXPECT_EQ(target_of("https://tessvane.internal/b"), base);
}

// Each test starts with the shared base set and a FakeApp that holds both pending states.
class DeepLinks : public ::testing::Test {
 protected:
  DeepLinks() { env.set("TESSVANE_URL", base); }
  static framework::StateMap states() {
    framework::StateMap map;
    map.manage(std::make_shared<Pending>());
    map.manage(std::make_shared<editor::EditorPending>());
    return map;
  }
  // Reads the slot under its own lock without taking the address, so checks do not change what is
  // stored.
  std::optional<std::string> pending() {
    auto& slot = app.state<Pending>();
    std::lock_guard guard(slot.lock);
    return slot.address;
  }
  std::optional<EditorRequest> editor_pending() {
    auto& slot = app.state<editor::EditorPending>();
    std::lock_guard guard(slot.lock);
    return slot.request;
  }
  // An edit link travels through a thread of the application's own before its
  // task is posted: once the threads have ended, the posted tasks open the editor.
  bool editor_opened() {
    app.stop_threads();
    app.run_posted();
    return app.window("editor") != nullptr;
  }
  // Builds the main window through the fake, so a later link finds it and navigates it instead of
  // storing the address.
  std::shared_ptr<framework::fake::FakeWindow> make_main() {
    framework::WindowOptions options;
    options.label = "main";
    EXPECT_TRUE(app.build_window(options));
    return app.fake_window("main");
  }

  testing::ScopedEnv env;
  FakeApp app{states()};
};

// Only the first start-up link counts: a board link is stored in Pending, an edit link is returned
// as a request and stored nowhere. Anything else, even with a usable link after it, does nothing.
// A failed or empty list does nothing either, and no window is ever made.
TEST_F(DeepLinks, TheStartUpLinkIsReadOnce) {
  using List = std::optional<std::vector<std::string>>;
  struct Case {
    framework::Result<List> current;
    std::optional<std::string> pending;
    std::optional<EditorRequest> request;
  } const cases[] = {
      {List{}, {}, {}},
      {framework::fail("no facility"), {}, {}},
      {List{std::vector<std::string>{}}, {}, {}},
      {List{{"tessvane://boards/x"}}, std::string(base) + "/boards/x", {}},
      {List{{"tessvane://boards/x", "tessvane://boards/y"}}, std::string(base) + "/boards/x", {}},
      {List{{"tessvane://edit?path=/src/a.txt&hint=b"}}, {}, EditorRequest{.path = "/src/a.txt", .hint = "b"}},
      {List{{"http://EDIT/?project=web"}}, {}, EditorRequest{.project = "web"}},
      {List{{"tessvane://EDIT?path=/x"}}, std::string(base) + "/EDIT?path=/x", {}},
      {List{{"file:///tmp/a.txt", "tessvane://boards/x"}}, {}, {}},
      {List{{"file://edit/a.txt"}}, {}, {}},
      {List{{"not a url", "tessvane://boards/x"}}, {}, {}},
  };
  for (const auto& c : cases) {
    FakeApp fresh{states()};
    fresh.deep_link_.set_current(c.current);
    // For cases that expect an address, the seeded "earlier" shows that the new address replaces
    // it; for the others the slot is emptied first, so any store at all would show.
    fresh.state<Pending>().store("earlier");
    if (!c.pending) (void)fresh.state<Pending>().take();
    const auto request = read_startup_deep_link(fresh);
    // Labels failure messages with the first link, or "(none)" when there is no list or it is
    // empty.
    const auto label = c.current && *c.current && !(*c.current)->empty() ? (*c.current)->front() : "(none)";
    EXPECT_EQ(request, c.request) << label;
    EXPECT_EQ(fresh.state<Pending>().take(), c.pending) << label;
    EXPECT_TRUE(fresh.windows().empty());
  }
}

// Before main exists, links only wait in Pending and no window is made. Once main exists, the
// first link navigates it, then it is shown and focused, and an Accessory activation policy is
// turned back to Regular.
TEST_F(DeepLinks, ABoardLinkWaitsInPendingUntilMainExistsThenNavigatesIt) {
  handle_open_url(app, R"(["tessvane://boards/x"])");
  EXPECT_EQ(pending(), std::string(base) + "/boards/x");
  handle_open_url(app, R"(["tessvane://boards/y"])");
  EXPECT_EQ(pending(), std::string(base) + "/boards/y") << "a newer address replaces one not yet taken";
  EXPECT_TRUE(app.windows().empty());

  (void)app.state<Pending>().take();
  const auto main = make_main();
  (void)app.set_activation_policy(framework::ActivationPolicy::Accessory);
  handle_open_url(app, R"(["tessvane://boards/z?c=1", "tessvane://boards/w"])");
  EXPECT_EQ(main->calls(),
            (std::vector<std::string>{"navigate " + std::string(base) + "/boards/z?c=1", "show", "focus"}));
  EXPECT_EQ(pending(), std::nullopt);
  EXPECT_EQ(app.activation_policy(), framework::ActivationPolicy::Regular);
}

// The payload must be a JSON array whose first element is a usable link string; file links are not
// opened on this path either. Running the posted tasks afterwards shows that no editor window was
// queued.
TEST_F(DeepLinks, PayloadsWithoutAUsableFirstLinkDoNothing) {
  const auto main = make_main();
  for (const char* payload : {"", "not json", "{}", "[]", "[1]", R"({"url":"tessvane://boards/x"})",
                              R"(["no url here", "tessvane://boards/x"])", R"(["file:///tmp/a.txt"])",
                              R"(["file://localhost/tmp/a.txt"])", R"(["file://edit/a.txt"])"}) {
    handle_open_url(app, payload);
    EXPECT_TRUE(main->calls().empty()) << payload;
    EXPECT_EQ(pending(), std::nullopt) << payload;
  }
  app.run_posted();
  EXPECT_EQ(app.windows().size(), 1u);
}

// An edit link opens the editor without touching main or Pending, and only fields present in the
// link appear in the request. Once the page has taken its request, a later edit link arrives as an
// editor-open event instead.
TEST_F(DeepLinks, AnEditLinkOpensTheEditorOnTheMainThread) {
  const auto main = make_main();
  handle_open_url(app, R"(["tessvane://edit?path=/src/a.txt&artifact=12", "tessvane://boards/x"])");
  ASSERT_TRUE(editor_opened());
  EXPECT_TRUE(main->calls().empty());
  EXPECT_EQ(pending(), std::nullopt);
  // The editor page starts and takes its request.
  EXPECT_EQ(editor::take_pending_requests(app.state<editor::EditorPending>()).request,
            (EditorRequest{.path = "/src/a.txt", .artifact = 12}));

  handle_open_url(app, R"(["http://edit/?project=web"])");
  app.stop_threads();
  app.run_posted();
  ASSERT_EQ(app.emitted.size(), 1u);
  EXPECT_EQ(app.emitted[0], (std::pair<std::string, std::string>{"editor-open", R"({"project":"web"})"}));
}

// The first request is taken so that every later one is emitted as an event rather than held;
// eighty links then check that the thread hop keeps their order.
TEST_F(DeepLinks, EditLinksOpenInTheOrderTheyCame) {
  make_main();
  handle_open_url(app, R"(["tessvane://edit?path=/first"])");
  ASSERT_TRUE(editor_opened());
  (void)editor::take_pending_requests(app.state<editor::EditorPending>());

  std::vector<std::pair<std::string, std::string>> expected;
  for (int i = 1; i <= 80; ++i) {
    handle_open_url(app, "[\"tessvane://edit?path=/f/" + std::to_string(i) + "\"]");
    expected.emplace_back("editor-open", R"({"path":"/f/)" + std::to_string(i) + R"("})");
  }
  app.stop_threads();
  app.run_posted();
  EXPECT_EQ(app.emitted, expected);
}

// Only file URLs with an empty or localhost host are accepted, while another host and both
// tessvane links are dropped. Percent escapes are decoded, and an undecodable byte becomes the
// Unicode replacement character. The first request becomes the page's own and the rest are held.
TEST_F(DeepLinks, OpenedFilesOpenTheEditorInOrderAndNeverNavigate) {
  const auto main = make_main();
  open_files_run_handler(app, RunEvent{RunEvent::Kind::Opened,
                                       {"file://localhost/a.txt", "file://other.host/b.txt", "tessvane://boards/x",
                                        "tessvane://edit?path=/c", "file:///tmp/b%20c.txt", "file:///tmp/%FF"}});
  EXPECT_TRUE(app.emitted.empty()) << "the starting editor page does not listen yet";
  const auto taken = editor::take_pending_requests(app.state<editor::EditorPending>());
  EXPECT_EQ(taken.request, (EditorRequest{.path = "/a.txt"}));
  EXPECT_EQ(taken.held, (std::vector<EditorRequest>{{.path = "/tmp/b c.txt"}, {.path = "/tmp/\xEF\xBF\xBD"}}));
  EXPECT_TRUE(main->calls().empty());
  EXPECT_EQ(pending(), std::nullopt);

  app.emitted.clear();
  // Ready and Exit events are ignored even when they carry file URLs; only Opened events are
  // handled.
  open_files_run_handler(app, RunEvent{RunEvent::Kind::Ready, {"file:///tmp/a.txt"}});
  open_files_run_handler(app, RunEvent{RunEvent::Kind::Exit, {"file:///tmp/a.txt"}});
  EXPECT_TRUE(app.emitted.empty());
}

// A start-up edit link opens the editor once main exists and leaves its request waiting for the
// page. Exactly one listener is registered, and a board link arriving through it navigates main.
TEST_F(DeepLinks, SetupOpensTheStartUpEditLinkAfterMainAndListensForMore) {
  app.deep_link_.set_current(std::optional(std::vector<std::string>{"tessvane://edit?path=/src"}));
  ASSERT_TRUE(setup_app(app));
  const auto main = app.fake_window("main");
  ASSERT_TRUE(main);
  ASSERT_TRUE(app.window("editor"));
  EXPECT_EQ(editor_pending(), (EditorRequest{.path = "/src"}));
  EXPECT_EQ(pending(), std::nullopt);
  ASSERT_EQ(app.deep_link_.listener_count(), 1u);

  app.deep_link_.open_urls({"tessvane://boards/next"});
  EXPECT_EQ(main->calls(), (std::vector<std::string>{"navigate " + std::string(base) + "/boards/next", "show", "focus"}));
}

// A start-up board link waits in Pending for the main window's first page, and no editor is
// opened.
TEST_F(DeepLinks, SetupStoresTheStartUpBoardLinkForTheSplashPage) {
  app.deep_link_.set_current(std::optional(std::vector<std::string>{"tessvane://boards/x"}));
  ASSERT_TRUE(setup_app(app));
  EXPECT_TRUE(app.window("main"));
  EXPECT_FALSE(app.window("editor"));
  EXPECT_EQ(pending(), std::string(base) + "/boards/x");
}

// Setup writes only the base address line; the tray start is deferred until
// finish_first_page_load.
TEST_F(DeepLinks, SetupNamesTheBaseAddressAndStartsTheMenuBarOnceTheFirstPageHasLoaded) {
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(setup_app(app));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tessvane: board service at \"" + std::string(base) + "\"\n");
  // No helper lies beside the test program, which the tray start reports.
  ::testing::internal::CaptureStderr();
  app.finish_first_page_load();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tray: tessvane-tray-helper not found next to the binary \u2014 no menu bar item\n");
}

}  // namespace
}  // namespace tessvane::shell
