/*
 * Tests the start-up handshake between open_editor and the editor page. Until the page sends
 * editor_take_request, requests wait in EditorPending and only one editor window exists. The
 * page's call is answered with the first request, and the held ones follow as editor-open events
 * in order. After that, each new request is emitted at once. OrderResponder records how many
 * events had gone out when the answer came.
 */
#include <gtest/gtest.h>

#include "editor/editor_window.hpp"
#include "framework/fake/fake_app.hpp"
#include "main/dispatch.hpp"

namespace tessvane::shell {
namespace {

using editor::EditorRequest;
using framework::fake::FakeApp;

// Answers as the page's reply does, noting how many events had gone out before it.
class OrderResponder : public framework::Responder {
 public:
  explicit OrderResponder(FakeApp& app) : app_(app) {}
  // Counting emitted events at the moment of resolve shows whether the page's answer came before
  // the held requests' events.
  void resolve(std::string json) override {
    answer = std::move(json);
    events_before = app_.emitted.size();
  }
  void reject(std::string json) override { answer = "rejected: " + json; }
  std::optional<std::string> answer;
  std::size_t events_before = 0;

 private:
  FakeApp& app_;
};

class EditorStart : public ::testing::Test {
 protected:
  static framework::StateMap states() {
    framework::StateMap map;
    map.manage(std::make_shared<editor::EditorPending>());
    return map;
  }
  // The editor page's start: it asks for its request once.
  std::shared_ptr<OrderResponder> take_request() {
    // The call is made as coming from the window labelled editor, as the editor page's own call
    // would be.
    auto call = framework::fake::make_call("editor_take_request", {}, "editor");
    auto responder = std::make_shared<OrderResponder>(app);
    call.responder = responder;
    EXPECT_TRUE(dispatch_command(app, call));
    return responder;
  }
  FakeApp app{states()};
};

TEST_F(EditorStart, RequestsBeforeThePageHasTakenItsOwnFollowItInOrder) {
  editor::open_editor(app, {.path = "/w/a.txt"});
  editor::open_editor(app, {.path = "/w/b.txt"});
  editor::open_editor(app, {.project = "web", .hint = "x"});
  // Three opens share one window; the second and third requests are held, not emitted.
  EXPECT_EQ(app.windows().size(), 1u);
  EXPECT_TRUE(app.emitted.empty()) << "the starting page does not listen yet";

  const auto page = take_request();
  EXPECT_EQ(page->answer, R"({"path":"/w/a.txt"})");
  EXPECT_EQ(page->events_before, 0u) << "the page's own request comes first";
  EXPECT_EQ(app.emitted, (std::vector<std::pair<std::string, std::string>>{
                             {"editor-open", R"({"path":"/w/b.txt"})"},
                             {"editor-open", R"({"project":"web","hint":"x"})"}}));

  editor::open_editor(app, {.path = "/w/c.txt"});
  ASSERT_EQ(app.emitted.size(), 3u) << "a started page gets each request at once";
  EXPECT_EQ(app.emitted.back().second, R"({"path":"/w/c.txt"})");
  // After the handshake nothing is left to take, so the answer is null and no further event is
  // sent.
  EXPECT_EQ(take_request()->answer, "null");
  EXPECT_EQ(app.emitted.size(), 3u);
}

TEST_F(EditorStart, APageThatTakesItsRequestAtOnceGetsLaterOnesByTheEvent) {
  editor::open_editor(app, {.path = "/w/a.txt"});
  EXPECT_EQ(take_request()->answer, R"({"path":"/w/a.txt"})");
  // With nothing held behind the first request, taking it emits no events.
  EXPECT_TRUE(app.emitted.empty());
  editor::open_editor(app, {.path = "/w/b.txt"});
  EXPECT_EQ(app.emitted, (std::vector<std::pair<std::string, std::string>>{{"editor-open", R"({"path":"/w/b.txt"})"}}));
}

}  // namespace
}  // namespace tessvane::shell
