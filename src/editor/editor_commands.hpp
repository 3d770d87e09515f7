#pragma once
#include <optional>
#include <string>

#include "editor/command_args.hpp"
#include "framework/async_responder.hpp"
#include "platform/blocking_pool.hpp"

namespace tessvane::editor {

// The task of one of the ten editor commands, with the call's payload moved into it;
// nullopt when the name is none of them. The task reads its arguments, runs the body
// as one job on the pool and gives the answer's JSON or the error text.
std::optional<framework::CommandTask> editor_command_task(const std::string& command,
                                                          Payload payload,
                                                          platform::BlockingPool& pool);

}  // namespace tessvane::editor
