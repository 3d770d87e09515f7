#include "main/dispatch.hpp"

#include "editor/editor_commands.hpp"
#include "editor/editor_request.hpp"
#include "framework/async_responder.hpp"
#include "main/target.hpp"
#include "platform/async_runtime.hpp"

namespace tessvane::shell {

bool dispatch_command(framework::App& app, framework::InvokeCall& call) {
  if (call.command == "target") {
    call.responder->resolve(serialize_target_info(target(app.state<Pending>())));
    return true;
  }
  if (call.command == "editor_take_request") {
    const auto request = editor::take_pending_request(app.state<editor::EditorPending>());
    call.responder->resolve(request ? editor::serialize_editor_request(*request) : "null");
    return true;
  }
  auto task = editor::editor_command_task(call.command, std::move(call.payload),
                                          platform::AsyncRuntime::instance().blocking());
  if (!task) return false;
  framework::respond_async(call, std::move(*task));
  return true;
}

}  // namespace tessvane::shell
