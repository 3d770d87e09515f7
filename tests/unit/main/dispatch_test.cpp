#include <gtest/gtest.h>

#include "editor/editor_request.hpp"
#include "framework/fake/fake_app.hpp"
#include "main/dispatch.hpp"
#include "main/pending.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::shell {
namespace {

using framework::fake::FakeApp;
using framework::fake::FakeResponder;
using framework::fake::make_call;

class Dispatch : public ::testing::Test {
 protected:
  Dispatch() : app(states()) { env.set("TESSVANE_URL", "http://127.0.0.1:9000/"); }

  static framework::StateMap states() {
    framework::StateMap map;
    map.manage(std::make_shared<Pending>());
    map.manage(std::make_shared<editor::EditorPending>());
    return map;
  }

  // Dispatches and returns the answer given before the dispatcher returned.
  std::optional<FakeResponder::Answer> call(const std::string& name, nlohmann::json payload = {}) {
    auto c = make_call(name, std::move(payload));
    last = std::static_pointer_cast<FakeResponder>(c.responder);
    handled = dispatch_command(app, c);
    return last->answer();
  }

  testing::ScopedEnv env;
  FakeApp app;
  std::shared_ptr<FakeResponder> last;
  bool handled = false;
};

TEST_F(Dispatch, TargetTakesThePendingAddressOnce) {
  app.state<Pending>().store("http://127.0.0.1:9000/boards/old");
  app.state<Pending>().store("http://127.0.0.1:9000/boards/x");

  auto first = call("target");
  EXPECT_TRUE(handled);
  ASSERT_TRUE(first && first->resolved);
  EXPECT_EQ(first->json, R"({"base":"http://127.0.0.1:9000","target":"http://127.0.0.1:9000/boards/x"})");

  auto second = call("target");
  ASSERT_TRUE(second && second->resolved);
  EXPECT_EQ(second->json, R"({"base":"http://127.0.0.1:9000","target":"http://127.0.0.1:9000"})");
}

TEST_F(Dispatch, TargetWithAnEmptyBaseAnswersBothEmpty) {
  env.set("TESSVANE_URL", "/");
  auto answer = call("target");
  ASSERT_TRUE(answer && answer->resolved);
  EXPECT_EQ(answer->json, R"({"base":"","target":""})");
}

TEST_F(Dispatch, EditorTakeRequestAnswersNullThenTheRequestThenNull) {
  auto none = call("editor_take_request");
  ASSERT_TRUE(none && none->resolved);
  EXPECT_EQ(none->json, "null");

  editor::store_pending_request(app.state<editor::EditorPending>(),
                                editor::EditorRequest{.path = "/src/a.txt", .artifact = -3});
  auto taken = call("editor_take_request");
  ASSERT_TRUE(taken && taken->resolved);
  EXPECT_EQ(taken->json, R"({"path":"/src/a.txt","artifact":-3})");

  auto again = call("editor_take_request");
  EXPECT_EQ(again->json, "null");
}

TEST_F(Dispatch, NamesMatchExactlyAndUnknownOnesAreReleasedUnanswered) {
  for (const char* name : {"Target", "target ", "targe", "targets", "EDITOR_TAKE_REQUEST", "", "plugin:app|version"}) {
    EXPECT_FALSE(call(name).has_value()) << name;
    EXPECT_FALSE(handled) << name;
    EXPECT_EQ(last->answers(), 0) << name;
  }
}

TEST_F(Dispatch, AnEditorCommandIsHandledAndItsTaskRejectsBadArguments) {
  EXPECT_FALSE(call("repo_info", nlohmann::json::object()).has_value());
  EXPECT_TRUE(handled);
  const auto answer = last->wait();
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.json,
            R"("invalid args `path` for command `repo_info`: command repo_info missing required key path")");
}

}  // namespace
}  // namespace tessvane::shell
