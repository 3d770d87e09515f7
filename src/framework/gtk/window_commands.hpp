#pragma once
#include "framework/gtk/command_table.hpp"

namespace tessvane::framework::gtk {

// The window module's granted commands: queries of a window and its monitors, and the
// maximize toggle of a window's title bar.
void add_window_commands(CommandTable& table);

}  // namespace tessvane::framework::gtk
