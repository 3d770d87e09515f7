#pragma once
#include "framework/gtk/command_table.hpp"

namespace tessvane::framework::gtk {

// The webview module's granted commands: the web views, their place in their windows,
// and the inspector.
void add_webview_commands(CommandTable& table);

}  // namespace tessvane::framework::gtk
