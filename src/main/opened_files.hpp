#pragma once
#include "framework/app.hpp"
#include "framework/builder.hpp"

namespace tessvane::shell {

// The run-event handler: each local file handed to the application opens in the
// editor, in the order given; nothing else is acted on here.
void open_files_run_handler(framework::App& app, const framework::RunEvent& event);

}  // namespace tessvane::shell
