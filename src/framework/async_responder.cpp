/*
 * Bridges coroutine commands to invoke calls: respond_async spawns the task on the shared async
 * runtime, and its completion handler settles the call's responder.
 */
#include "framework/async_responder.hpp"

#include <asio/co_spawn.hpp>

#include <nlohmann/json.hpp>

#include "platform/async_runtime.hpp"

namespace tessvane::framework {

std::string json_string(const std::string& text) {
  // The replace handler substitutes U+FFFD for invalid UTF-8 instead of throwing.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void respond_async(InvokeCall& call, CommandTask task) {
  asio::co_spawn(platform::AsyncRuntime::instance().executor(), std::move(task),
                 [responder = call.responder](std::exception_ptr failure,
                                              std::expected<std::string, std::string> outcome) {
                   // An escaping exception yields only the fixed text "task failed".
                   if (failure) {
                     responder->reject(json_string("task failed"));
                   } else if (outcome) {
                     responder->resolve(std::move(*outcome));
                   } else {
                     responder->reject(json_string(outcome.error()));
                   }
                 });
}

}  // namespace tessvane::framework
