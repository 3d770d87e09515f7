/*
 * Drives editor commands end to end, the way the dispatcher does: editor_command_task builds the
 * task, framework::respond_async runs it against a fake call, and the fake responder records the
 * answer. The run helper waits for that answer, and rejection expects it unresolved and unpacks
 * its JSON string. The tests cover how payloads are checked key by key, how card ids reach the
 * HTTP request path, what successful bodies answer, and that unknown names yield no task. The last
 * test checks that calls run at the same time on the blocking pool of the shared AsyncRuntime.
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "editor/editor_commands.hpp"
#include "framework/fake/fake_app.hpp"
#include "platform/async_runtime.hpp"
#include "tests/unit/support/http_test_server.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::editor {
namespace {

using framework::fake::FakeResponder;
using namespace std::chrono_literals;

// Runs one editor command through the task and the async responder, as the
// dispatcher does, and waits for its answer.
FakeResponder::Answer run(const std::string& name, Payload payload) {
  // The fake call carries no arguments; the payload reaches the command only through the task.
  auto call = framework::fake::make_call(name, {});
  auto task = editor_command_task(name, std::move(payload), platform::AsyncRuntime::instance().blocking());
  // An empty task means the command name is unknown.
  EXPECT_TRUE(task) << name;
  framework::respond_async(call, std::move(*task));
  // wait blocks until the task has answered through the responder.
  return std::static_pointer_cast<FakeResponder>(call.responder)->wait();
}

std::string rejection(const std::string& name, nlohmann::json payload) {
  const auto answer = run(name, std::move(payload));
  EXPECT_FALSE(answer.resolved) << name;
  // A rejected call answers with its error text as one JSON string.
  return nlohmann::json::parse(answer.json).get<std::string>();
}

TEST(CommandFrame, RejectsBadArgumentsWithTheReadersTexts) {
  using nlohmann::json;
  // Each message names the failing key and the command. A payload that is not an object, such as
  // an array, counts as missing every key, and keys match case for case, so Path is not path.
  struct Case {
    const char* command;
    json payload;
    const char* text;
  } const cases[] = {
      {"repo_info", {{"path", 5}},
       "invalid args `path` for command `repo_info`: invalid type: integer `5`, expected a string"},
      {"repo_info", json::object(),
       "invalid args `path` for command `repo_info`: command repo_info missing required key path"},
      {"repo_info", json::array({"/x"}),
       "invalid args `path` for command `repo_info`: command repo_info missing required key path"},
      {"read_file", {{"path", nullptr}},
       "invalid args `path` for command `read_file`: invalid type: null, expected a string"},
      {"read_file", {{"path", true}},
       "invalid args `path` for command `read_file`: invalid type: boolean `true`, expected a string"},
      {"read_file", {{"Path", "/x"}},
       "invalid args `path` for command `read_file`: command read_file missing required key path"},
      {"is_dir", {{"path", json::array()}},
       "invalid args `path` for command `is_dir`: invalid type: sequence, expected a string"},
      {"is_dir", {{"path", json::object()}},
       "invalid args `path` for command `is_dir`: invalid type: map, expected a string"},
      {"changed_files", {{"root", "/r"}},
       "invalid args `base` for command `changed_files`: command changed_files missing required key base"},
      {"write_file", {{"path", "/tmp/x"}},
       "invalid args `content` for command `write_file`: command write_file missing required key content"},
      {"read_base_file", {{"root", "/r"}, {"rel", 1.5}, {"base", "HEAD"}},
       "invalid args `rel` for command `read_base_file`: invalid type: floating point `1.5`, expected a string"},
      {"artifact_save", {{"cardId", 12.0}, {"content", "x"}},
       "invalid args `cardId` for command `artifact_save`: invalid type: floating point `12.0`, expected i64"},
      {"artifact_save", {{"cardId", 1e3}, {"content", "x"}},
       "invalid args `cardId` for command `artifact_save`: invalid type: floating point `1000.0`, expected i64"},
      {"artifact_save", {{"cardId", "12x"}, {"content", "x"}},
       "invalid args `cardId` for command `artifact_save`: invalid type: string \"12x\", expected i64"},
      {"artifact_save", {{"cardId", ""}, {"content", "x"}},
       "invalid args `cardId` for command `artifact_save`: invalid type: string \"\", expected i64"},
      {"artifact_save", {{"cardId", " 12"}, {"content", "x"}},
       "invalid args `cardId` for command `artifact_save`: invalid type: string \" 12\", expected i64"},
      {"artifact_save", {{"cardId", "9223372036854775808"}, {"content", "x"}},
       "invalid args `cardId` for command `artifact_save`: invalid value: string \"9223372036854775808\", expected i64"},
      {"artifact_save", {{"cardId", 9223372036854775808ull}, {"content", "x"}},
       "invalid args `cardId` for command `artifact_save`: invalid value: integer `9223372036854775808`, expected i64"},
      {"artifact_save", {{"cardId", 1}},
       "invalid args `content` for command `artifact_save`: command artifact_save missing required key content"},
      {"artifact_fetch", {{"src", 7}},
       "invalid args `src` for command `artifact_fetch`: invalid type: integer `7`, expected a string"},
  };
  // cardId takes only an integer or a string of digits that fits i64. A float is refused even with
  // a whole value such as 12.0 or 1e3, and so is a string holding other characters. A value beyond
  // the i64 range is refused as an invalid value, not an invalid type.
  for (const auto& c : cases) EXPECT_EQ(rejection(c.command, c.payload), c.text) << c.command << " " << c.payload;
}

TEST(CommandFrame, ABytesPayloadIsRefusedPerKey) {
  // A bytes payload fails at the first key the command reads, with a message saying why.
  const auto answer = run("repo_info", framework::Bytes{1, 2, 3});
  EXPECT_EQ(nlohmann::json::parse(answer.json).get<std::string>(),
            "invalid args `path` for command `repo_info`: command repo_info expected a value for key path "
            "but the IPC call used a bytes payload");
  // A command without arguments looks at nothing of the payload.
  EXPECT_TRUE(run("list_projects", framework::Bytes{}).resolved);
}

TEST(CommandFrame, ANegativeCardIdIsAcceptedAndReachesTheBody) {
  testing::ScopedEnv env;
  // With no token, no HOME and a PATH that finds no program, the body fails on the missing token.
  // Getting its message instead of an argument error shows that -1 passed the argument check.
  env.unset("TESSVANE_TOKEN").unset("HOME").set("PATH", "/nonexistent");
  EXPECT_EQ(rejection("artifact_save", {{"cardId", -1}, {"content", "x"}}),
            "no tessvane token — run `tessvane login`");
}

TEST(CommandFrame, ACardIdReachesTheSavesAddressExactlyAsAnIntegerOrAsItsDigits) {
  // The server answers every request with status 200 and an empty JSON object and records the
  // requests, so the tests can read each target.
  testing::HttpTestServer server([](const testing::RecordedRequest&) { return testing::Answer{200, {}, "{}"}; });
  testing::ScopedEnv env;
  // TESSVANE_URL points the command at the local server.
  env.set("TESSVANE_TOKEN", "tok").set("TESSVANE_URL", server.base());
  using nlohmann::json;
  // 9007199254740993 lies beyond the integers a double holds exactly, so an exact path shows the
  // id never went through floating point. An integer and its digits as a string give the same
  // path, and a leading plus and zeros are dropped, as +007 becomes 7.
  struct Case {
    json card_id;
    const char* path;
  } const cases[] = {
      {9007199254740993ll, "/api/v1/cards/9007199254740993/file"},
      {"9007199254740993", "/api/v1/cards/9007199254740993/file"},
      {1234567890123456789ll, "/api/v1/cards/1234567890123456789/file"},
      {"1234567890123456789", "/api/v1/cards/1234567890123456789/file"},
      {INT64_MAX, "/api/v1/cards/9223372036854775807/file"},
      {"9223372036854775807", "/api/v1/cards/9223372036854775807/file"},
      {INT64_MIN, "/api/v1/cards/-9223372036854775808/file"},
      {"-9223372036854775808", "/api/v1/cards/-9223372036854775808/file"},
      {"+007", "/api/v1/cards/7/file"},
  };
  for (const auto& c : cases) {
    const auto answer = run("artifact_save", json{{"cardId", c.card_id}, {"content", "x"}});
    EXPECT_TRUE(answer.resolved) << c.card_id << ": " << answer.json;
    // Stops the case before back() when no request arrived.
    ASSERT_FALSE(server.requests().empty()) << c.card_id;
    EXPECT_EQ(server.requests().back().target, c.path) << c.card_id;
  }
}

TEST(CommandFrame, AnswersAreTheBodiesJson) {
  testing::ScopedEnv env;
  // Without HOME, list_projects finds no projects and answers an empty array.
  env.unset("HOME");
  EXPECT_EQ(run("list_projects", nlohmann::json::object()).json, "[]");
  EXPECT_EQ(run("is_dir", nlohmann::json{{"path", "/"}}).json, "true");
  EXPECT_EQ(run("is_dir", nlohmann::json{{"path", ""}}).json, "false");
  // A root that does not exist yields an empty string, not an error.
  EXPECT_EQ(run("read_base_file", nlohmann::json{{"root", "/nonexistent"}, {"rel", "a"}, {"base", "HEAD"}}).json, "\"\"");
}

TEST(CommandFrame, UnknownNamesHaveNoTask) {
  auto& pool = platform::AsyncRuntime::instance().blocking();
  // Names match case for case, so Repo_info has no task.
  EXPECT_FALSE(editor_command_task("Repo_info", nlohmann::json::object(), pool));
  EXPECT_FALSE(editor_command_task("target", nlohmann::json::object(), pool));
}

TEST(CommandFrame, CallsRunAtTheSameTimeOnThePool) {
  // Two jobs that each wait for the other can only both meet it when they run at once.
  struct Meeting {
    std::mutex mutex;
    std::condition_variable changed;
    int arrived = 0;
    int met = 0;
    int done = 0;
  };
  // Held through a shared pointer, so the jobs and handlers keep it alive even if the test returns
  // early after a timed-out wait.
  const auto meeting = std::make_shared<Meeting>();
  auto both = [meeting] {
    std::unique_lock lock(meeting->mutex);
    ++meeting->arrived;
    meeting->changed.notify_all();
    // Gives false when the other job did not arrive within 10 seconds, which is what happens when
    // the pool runs the jobs one after the other.
    return meeting->changed.wait_for(lock, 10s, [&] { return meeting->arrived == 2; });
  };
  auto& runtime = platform::AsyncRuntime::instance();
  for (int i = 0; i < 2; ++i)
    asio::co_spawn(runtime.executor(), platform::run_blocking(runtime.blocking(), both),
                   [meeting](std::exception_ptr, std::expected<bool, std::string> outcome) {
                     std::lock_guard lock(meeting->mutex);
                     // A job counts as met only when it ended without error and its wait saw both
                     // arrivals.
                     if (outcome && *outcome) ++meeting->met;
                     ++meeting->done;
                     meeting->changed.notify_all();
                   });
  std::unique_lock lock(meeting->mutex);
  // The 30 second limit outlasts both 10 second waits, so the jobs end even when they never meet.
  ASSERT_TRUE(meeting->changed.wait_for(lock, 30s, [&] { return meeting->done == 2; })) << "the jobs never ended";
  EXPECT_EQ(meeting->met, 2) << "the jobs ran one after the other";
}

}  // namespace
}  // namespace tessvane::editor
