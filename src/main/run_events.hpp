#pragma once
#include "framework/app.hpp"
#include "framework/builder.hpp"

namespace tessvane::shell {

// The program's run-event handler: files handed to the application go to the
// editor; once the end is asked for no save starts, and at the end the saves under
// way finish (within a bound) before the process goes.
void handle_run_event(framework::App& app, const framework::RunEvent& event);

}  // namespace tessvane::shell
