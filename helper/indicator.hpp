#pragma once
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <string>

#include "helper/tray_state.hpp"

namespace tessvane::helper {

// The menu-bar item and what it shows. Main thread only.
class Indicator {
 public:
  // An active item showing the state before the first line.
  Indicator();
  ~Indicator();
  Indicator(const Indicator&) = delete;
  Indicator& operator=(const Indicator&) = delete;

  // Shows one state line. A line that repeats the one shown is not drawn again,
  // unless the user has changed the menu since; a line that is not a JSON object
  // leaves the state shown. True when the item was redrawn.
  bool show_line(std::string line);

  // The menu shown now; the item holds it.
  GtkWidget* menu() const { return menu_; }
  AppIndicator* item() const { return indicator_; }

 private:
  void draw();

  AppIndicator* indicator_;
  TrayState state_;
  std::string shown_line_;
  GtkWidget* menu_ = nullptr;  // our own reference, so that a replaced menu can be destroyed
};

}  // namespace tessvane::helper
