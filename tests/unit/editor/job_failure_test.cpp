/*
 * Checks that every listed editor command, started as a task on a blocking pool that was shut down
 * first, ends in a rejection that names a cancelled task.
 */
#include <gtest/gtest.h>

#include "editor/editor_commands.hpp"
#include "framework/fake/fake_app.hpp"

namespace tessvane::editor {
namespace {

using framework::fake::FakeResponder;

// A pool that was shut down cancels every job it is given, which is how a job
// fails when the runtime stops before it ran.
TEST(JobFailure, ACancelledJobRejectsWithTheTaskPrefix) {
  platform::BlockingPool pool;
  pool.shutdown();
  const std::pair<const char*, nlohmann::json> calls[] = {
      {"list_projects", nlohmann::json::object()},
      {"repo_info", {{"path", "/"}}},
      {"repo_files", {{"root", "/"}}},
      {"changed_files", {{"root", "/"}, {"base", "HEAD"}}},
      {"read_file", {{"path", "/"}}},
      {"read_base_file", {{"root", "/"}, {"rel", "a"}, {"base", "HEAD"}}},
      {"write_file", {{"path", "/nonexistent/x"}, {"content", "x"}}},
      {"is_dir", {{"path", "/"}}},
      {"artifact_fetch", {{"src", "https://tessvane.app/a"}}},
      {"artifact_save", {{"cardId", 1}, {"content", "x"}}},
  };
  for (const auto& [name, payload] : calls) {
    auto call = framework::fake::make_call(name, {});
    auto task = editor_command_task(name, payload, pool);
    // Each listed name must yield a task, since the dereference on the next line would otherwise
    // fail.
    ASSERT_TRUE(task) << name;
    framework::respond_async(call, std::move(*task));
    const auto answer = std::static_pointer_cast<FakeResponder>(call.responder)->wait();
    EXPECT_FALSE(answer.resolved) << name;
    // A rejection carries its message as a JSON string, so it is parsed back to text first; the
    // part between the fixed prefix and suffix is not checked.
    const auto text = nlohmann::json::parse(answer.json).get<std::string>();
    EXPECT_TRUE(text.starts_with("task: task ") && text.ends_with(" was cancelled")) << name << ": " << text;
  }
}

}  // namespace
}  // namespace tessvane::editor
