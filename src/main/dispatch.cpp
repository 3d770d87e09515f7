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
    const auto taken = editor::take_pending_requests(app.state<editor::EditorPending>());
    call.responder->resolve(taken.request ? editor::serialize_editor_request(*taken.request) : "null");
    // Requests that came while the page was starting follow its own answer, in order:
    // it listens for the event before it asks.
    for (const auto& later : taken.held) (void)app.emit("editor-open", editor::serialize_editor_request(later));
    return true;
  }
  auto task = editor::editor_command_task(call.command, std::move(call.payload),
                                          platform::AsyncRuntime::instance().blocking());
  if (!task) return false;
  framework::respond_async(call, std::move(*task));
  return true;
}

}  // namespace tessvane::shell
