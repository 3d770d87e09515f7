#pragma once
#include "framework/app.hpp"
#include "tray/helper_action_line.hpp"

namespace tessvane::tray {

// Window work is posted to the main thread; the exit request may come from here.
void carry_out_helper_action(framework::App& app, const HelperAction& action);

// The reader thread's body: carries out the helper's lines until its output ends,
// a line is not valid UTF-8, or `stop` (when given) is readable or hung up with
// nothing left to read; then closes `helper_output`.
void read_helper_actions(framework::App& app, int helper_output, int stop = -1);

}  // namespace tessvane::tray
