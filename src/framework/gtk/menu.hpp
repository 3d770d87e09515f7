#pragma once
#include <optional>

#include "framework/menu.hpp"
#include "framework/status.hpp"

namespace tessvane::framework::gtk {

class GtkApp;
class WebviewWindow;

// The application's menu bar, drawn as a GtkMenuBar at the top of every window
// with the command items' keys in the window's own accelerator group. Main thread
// only.
class MenuBars {
 public:
  explicit MenuBars(GtkApp& app) : app_(app) {}

  // Checks every accelerator, keeps the menu and puts it on every window.
  Status install(MenuBar menu);
  // Gives a window the current menu bar, in place of the one it had.
  void attach(WebviewWindow& window);

 private:
  GtkApp& app_;
  std::optional<MenuBar> menu_;
};

}  // namespace tessvane::framework::gtk
