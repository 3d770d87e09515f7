#include "helper/indicator.hpp"

#include <string>

#include "config/identity.hpp"
#include "helper/tray_menu.hpp"

namespace tessvane::helper {

Indicator::Indicator()
    : indicator_(app_indicator_new("tessvane-tray-helper", "network-offline",
                                   APP_INDICATOR_CATEGORY_APPLICATION_STATUS)) {
  // The name the menu bar's host shows for the item, in place of the program's.
  app_indicator_set_title(indicator_, std::string(config::product_name).c_str());
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  draw();
}

Indicator::~Indicator() {
  g_object_unref(indicator_);
  if (menu_) {
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
  }
}

bool Indicator::show_line(std::string line) {
  // Most polls repeat the line before: drawing it again would only send the same
  // menu and icon over the session bus.
  if (line == shown_line_ && menu_shows_its_state()) return false;
  if (!parse_tray_state(line, state_)) return false;
  draw();
  shown_line_ = std::move(line);
  return true;
}

void Indicator::draw() {
  app_indicator_set_icon_full(indicator_, tray_icon_name(state_), "Tessvane");
  GtkWidget* previous = menu_;
  menu_ = GTK_WIDGET(g_object_ref_sink(build_tray_menu(state_)));
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  // The item only drops its reference to the menu it replaces, and a menu lives on
  // in its own toplevel until it is destroyed: without this every redraw kept the
  // old menu with all its items.
  if (previous) {
    gtk_widget_destroy(previous);
    g_object_unref(previous);
  }
}

}  // namespace tessvane::helper
