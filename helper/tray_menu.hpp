#pragma once
#include <gtk/gtk.h>

#include "helper/tray_state.hpp"

namespace tessvane::helper {

// The menu for one state: the connection, the entries listened to from this
// machine with their counters, the recent boards, the notifications switch,
// "Open Tessvane" and "Quit". Floating; the indicator takes it over.
GtkWidget* build_tray_menu(const TrayState& state);

// False once the user has changed the menu since it was built (the notifications
// switch), so that it no longer shows the state it was built from.
bool menu_shows_its_state();

// The indicator's icon name for the state.
const char* tray_icon_name(const TrayState& state);

}  // namespace tessvane::helper
