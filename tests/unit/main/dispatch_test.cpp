/*
 * Tests dispatch_command, which handles commands only by their exact names. "target" answers the
 * base and takes the pending address once, and "editor_take_request" answers the held request or
 * null. Unknown names are left unhandled and unanswered. Editor commands are passed to the async
 * runtime and answered from there, and RuntimeHold blocks every worker so a test can see the
 * dispatcher return before that task has run.
 */
#include <gtest/gtest.h>

#include <asio/post.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "editor/editor_request.hpp"
#include "framework/fake/fake_app.hpp"
#include "main/dispatch.hpp"
#include "main/pending.hpp"
#include "platform/async_runtime.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::shell {
namespace {

using framework::fake::FakeApp;
using framework::fake::FakeResponder;
using framework::fake::make_call;

// Keeps every worker of the async runtime busy until `release`, so that a task
// started meanwhile has certainly not run yet.
class RuntimeHold {
 public:
  // Posts one blocking task per worker; each counts itself in and waits for release. The
  // constructor waits up to 30 seconds for all of them, and all_held stays false on timeout. The
  // gate is shared, so blocked tasks keep it alive even if the hold is destroyed first.
  RuntimeHold() : gate_(std::make_shared<Gate>()) {
    auto& runtime = platform::AsyncRuntime::instance();
    for (std::size_t i = 0; i < runtime.worker_count(); ++i)
      asio::post(runtime.executor(), [gate = gate_] {
        std::unique_lock lock(gate->mutex);
        ++gate->held;
        gate->changed.notify_all();
        gate->changed.wait(lock, [&] { return gate->released; });
      });
    std::unique_lock lock(gate_->mutex);
    all_held_ = gate_->changed.wait_for(lock, std::chrono::seconds(30),
                                        [&] { return gate_->held == runtime.worker_count(); });
  }
  // Releasing in the destructor means workers are freed even when an assertion leaves the test
  // early.
  ~RuntimeHold() { release(); }
  RuntimeHold(const RuntimeHold&) = delete;
  RuntimeHold& operator=(const RuntimeHold&) = delete;

  bool all_held() const { return all_held_; }
  // notify_all wakes every blocked worker at once, since each waits on the same condition.
  void release() {
    std::lock_guard lock(gate_->mutex);
    gate_->released = true;
    gate_->changed.notify_all();
  }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t held = 0;
    bool released = false;
  };
  std::shared_ptr<Gate> gate_;
  bool all_held_ = false;
};

class Dispatch : public ::testing::Test {
 protected:
  // The base is given with a trailing slash; every answer below shows it removed.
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
    // The responder is kept so that a test can count its answers or wait for one given later.
    last = std::static_pointer_cast<FakeResponder>(c.responder);
    handled = dispatch_command(app, c);
    return last->answer();
  }

  testing::ScopedEnv env;
  FakeApp app;
  std::shared_ptr<FakeResponder> last;
  bool handled = false;
};

// The second store replaces the first, so the first call answers /boards/x. The slot is then
// empty, so the second call answers the base as target.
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

// "/" strips down to nothing, so both fields come out as empty strings.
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
  // The artifact number goes out as a JSON string, here "-3", and fields the request lacks are
  // left out.
  EXPECT_EQ(taken->json, R"({"path":"/src/a.txt","artifact":"-3"})");

  auto again = call("editor_take_request");
  EXPECT_EQ(again->json, "null");
}

// Case, a trailing space, a prefix, a longer name, the empty name and a plugin-style name all
// miss, and the responder gets no answer at all.
TEST_F(Dispatch, NamesMatchExactlyAndUnknownOnesAreReleasedUnanswered) {
  for (const char* name : {"Target", "target ", "targe", "targets", "EDITOR_TAKE_REQUEST", "", "plugin:app|version"}) {
    EXPECT_FALSE(call(name).has_value()) << name;
    EXPECT_FALSE(handled) << name;
    EXPECT_EQ(last->answers(), 0) << name;
  }
}

// While every worker is held, the dispatcher reports the command handled but has given no answer.
// After release, the task runs and rejects it because the required path key is missing.
TEST_F(Dispatch, AnEditorCommandIsHandledAndItsTaskRejectsBadArguments) {
  RuntimeHold hold;
  ASSERT_TRUE(hold.all_held());
  EXPECT_FALSE(call("repo_info", nlohmann::json::object()).has_value()) << "the dispatcher itself answered";
  EXPECT_TRUE(handled);
  hold.release();
  const auto answer = last->wait();
  EXPECT_FALSE(answer.resolved);
  EXPECT_EQ(answer.json,
            R"("invalid args `path` for command `repo_info`: command repo_info missing required key path")");
}

}  // namespace
}  // namespace tessvane::shell
