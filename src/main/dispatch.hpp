#pragma once
#include "framework/app.hpp"
#include "framework/invoke.hpp"

namespace tessvane::shell {

// The one handler of the program's own commands: `target` and `editor_take_request`
// are answered here, the ten editor commands go to the async runtime, and any other
// name is released unanswered (false).
bool dispatch_command(framework::App& app, framework::InvokeCall& call);

}  // namespace tessvane::shell
