#include <gtest/gtest.h>

#include <fstream>

#include "framework/fake/fake_app.hpp"
#include "main/main_windows.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::shell {
namespace {

namespace fs = std::filesystem;

TEST(NavigationAllowed, KeepsTheBaseHostAndHandsEverythingElseToTheOpener) {
  struct Case {
    std::optional<std::string> base_host;
    const char* url;
    bool allowed;
  } const cases[] = {
      {"board.example", "https://board.example:8443/boards/x", true},
      {"board.example", "http://board.example:9000/", true},
      {"board.example", "https://user:pw@board.example/x?y#z", true},
      {"board.example", "https://BOARD.example/", true},  // the parser lowers the host
      {"board.example", "https://other.example/", false},
      {"board.example", "https://sub.board.example/", false},
      {"board.example", "mailto:someone@board.example", false},
      {"board.example", "file:///etc/passwd", false},
      {"board.example", "data:text/html,hi", false},
      {"board.example", "blob:https://other.example/1234", true},
      {"board.example", "about:blank", true},
      {"board.example", "tessvane-app://localhost/index.html", true},
      {"127.0.0.1", "http://localhost:9000/", false},
      {"[::1]", "http://[::1]:9000/", true},
      // User information that spells the base host names no host.
      {"127.0.0.1", "http://127.0.0.1:1@127.0.0.2:8080/x", false},
      {"127.0.0.1", "http://127.0.0.1@127.0.0.2/x", false},
      {"127.0.0.1", "http://x:127.0.0.1@127.0.0.2/x", false},
      {"127.0.0.1", "http://someone:pw@127.0.0.1:8080/x", true},
      {"board.example", "https://board.example:443@other.example/", false},
      {"[::1]", "http://[::1]:1@[::2]/", false},
      {std::nullopt, "https://board.example/", false},
      {std::nullopt, "file:///x", false},
      {std::nullopt, "about:blank", true},
      {std::nullopt, "tessvane-app://localhost/editor.html", true},
  };
  for (const auto& c : cases) {
    framework::fake::FakeApp app;
    const auto url = platform::url::parse(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(navigation_allowed(app, c.base_host, *url), c.allowed) << c.url;
    const std::vector<std::string> expected_opened =
        c.allowed ? std::vector<std::string>{} : std::vector<std::string>{url->href()};
    EXPECT_EQ(app.opener_.opened, expected_opened) << c.url;
  }
}

TEST(CreateMainWindow, TakesTheBaseHostWhenBuilt) {
  testing::ScopedEnv env;
  env.set("TESSVANE_URL", "https://Board.Example:8443/");
  framework::fake::FakeApp app;
  ASSERT_TRUE(create_main_window(app, "main-2"));
  env.set("TESSVANE_URL", "https://elsewhere.example");
  const auto& navigate = app.fake_window("main-2")->options().on_navigation;
  EXPECT_EQ(app.fake_window("main-2")->options().web_host, "board.example");
  EXPECT_TRUE(navigate(*platform::url::parse("http://board.example:9000/")));
  EXPECT_FALSE(navigate(*platform::url::parse("https://elsewhere.example/")));
}

TEST(CreateMainWindow, ShowsTheSplashPagesBackgroundBeforeThePagePaints) {
  std::ifstream page(std::string(TESSVANE_SOURCE_DIR) + "/web/index.html");
  const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  const auto at = text.find("--bg: ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.substr(at + 6, 7), splash_background) << "the page's own first colour";
  EXPECT_EQ(text.find("prefers-color-scheme"), std::string::npos) << "one colour in every scheme";

  framework::fake::FakeApp app;
  ASSERT_TRUE(create_main_window(app, "main"));
  EXPECT_EQ(app.fake_window("main")->options().background, std::string(splash_background));
}

TEST(CreateMainWindow, ABaseWithoutAHostKeepsNothingButTheEmbeddedPagesAndBlobAndAbout) {
  testing::ScopedEnv env;
  for (const char* base : {"file:///srv/board", "file://localhost/srv/board"}) {
    env.set("TESSVANE_URL", base);
    framework::fake::FakeApp app;
    ASSERT_TRUE(create_main_window(app, "main"));
    const auto& navigate = app.fake_window("main")->options().on_navigation;
    for (const char* refused : {"file:///etc/passwd", "file:///srv/board/boards/x", "file://localhost/srv/board"})
      EXPECT_FALSE(navigate(*platform::url::parse(refused))) << base << " " << refused;
    for (const char* kept : {"about:blank", "blob:null/1234", "tessvane-app://localhost/index.html"})
      EXPECT_TRUE(navigate(*platform::url::parse(kept))) << base << " " << kept;
    EXPECT_EQ(app.opener_.opened, (std::vector<std::string>{"file:///etc/passwd", "file:///srv/board/boards/x",
                                                            "file:///srv/board"}))
        << base;
  }
}

class Downloads : public ::testing::Test {
 protected:
  Downloads() {
    folder = fs::temp_directory_path() / ("tessvane-downloads-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~Downloads() override { fs::remove_all(folder); }
  void touch(const std::string& name) { std::ofstream(folder / name) << "x"; }
  fs::path folder;
};

TEST_F(Downloads, NamesFollowTheCounterSequence) {
  EXPECT_EQ(free_download_path(folder, "/tmp/proposed/report.pdf"), folder / "report.pdf");
  touch("report.pdf");
  EXPECT_EQ(free_download_path(folder, "/tmp/proposed/report.pdf"), folder / "1-report.pdf");
  touch("1-report.pdf");
  EXPECT_EQ(free_download_path(folder, "report.pdf"), folder / "2-report.pdf");
}

TEST_F(Downloads, ANamelessDestinationIsCalledDownload) {
  EXPECT_EQ(free_download_path(folder, "/tmp/proposed/"), folder / "download");
  touch("download");
  EXPECT_EQ(free_download_path(folder, ""), folder / "1-download");
}

TEST_F(Downloads, FinishedDownloadsAreRevealedOnlyOnSuccessWithAPath) {
  testing::ScopedEnv env;
  env.set("TESSVANE_URL", "http://127.0.0.1:1");
  framework::fake::FakeApp app;
  app.downloads = folder;
  ASSERT_TRUE(create_main_window(app, "main"));
  auto window = app.fake_window("main");
  const auto& handlers = *window->options().on_download;

  touch("report.pdf");
  framework::DownloadRequested requested{"http://127.0.0.1:1/files/report.pdf", "/elsewhere/report.pdf"};
  EXPECT_TRUE(handlers.requested(*window, requested));
  EXPECT_EQ(requested.destination, folder / "1-report.pdf");

  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(handlers.finished(*window, {"u", folder / "report.pdf", false, "Not a directory"}));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(handlers.finished(*window, {"u", std::nullopt, true}));
  EXPECT_TRUE(app.opener_.revealed.empty());
  EXPECT_TRUE(handlers.finished(*window, {"u", folder / "." / "report.pdf", true}));
  EXPECT_EQ(app.opener_.revealed, std::vector<std::string>{fs::canonical(folder / "report.pdf").string()});
}

TEST_F(Downloads, AFailedDownloadIsToldOnStandardErrorAndInANotification) {
  testing::ScopedEnv env;
  env.set("TESSVANE_URL", "http://127.0.0.1:1");
  framework::fake::FakeApp app;
  ASSERT_TRUE(create_main_window(app, "main"));
  auto window = app.fake_window("main");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(window->options().on_download->finished(
      *window, {"http://127.0.0.1:1/files/report.pdf", folder / "report.pdf", false,
                "Error opening file: Permission denied"}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "download: report.pdf failed: Error opening file: Permission denied\n");
  EXPECT_EQ(app.notifier_.shown(),
            (std::vector<std::pair<std::string, std::string>>{{"Download failed", "report.pdf"}}));
  EXPECT_TRUE(app.opener_.revealed.empty());
}

TEST_F(Downloads, WithoutADownloadsFolderTheProposalStays) {
  framework::fake::FakeApp app;
  ASSERT_TRUE(create_main_window(app, "main"));
  auto window = app.fake_window("main");
  framework::DownloadRequested requested{"u", "/proposed/name.txt"};
  EXPECT_TRUE(window->options().on_download->requested(*window, requested));
  EXPECT_EQ(requested.destination, "/proposed/name.txt");
}

}  // namespace
}  // namespace tessvane::shell
