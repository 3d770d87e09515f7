/*
 * Describes the whole menu bar as data. The File entries carry string ids that handle_menu_event
 * matches, and the Tessvane, Edit and Window menus are built from the framework's predefined
 * items. build_menu_bar hands the whole description to the app in one call.
 */
#include "main/menu_bar.hpp"

namespace tessvane::shell {

framework::MenuBar application_menu_bar() {
  using framework::CommandItem;
  using enum framework::PredefinedItem;
  return {{
      {"Tessvane", {About, Separator, Hide, HideOthers, Separator, Quit}},
      {"File",
       {
           CommandItem{"new-window", "New Window", "CmdOrCtrl+N"},
           CommandItem{"new-tab", "New Tab", "CmdOrCtrl+T"},
           CommandItem{"open-file", "Open File\u2026", "CmdOrCtrl+O"},
           Separator,
           CommandItem{"close-tab", "Close Tab", "CmdOrCtrl+W"},
           CommandItem{"close-window", "Close Window", "CmdOrCtrl+Shift+W"},
       }},
      {"Edit", {Undo, Redo, Separator, Cut, Copy, Paste, SelectAll}},
      {"Window", {Minimize, Maximize, Separator, Fullscreen}},
  }};
}

// The status from set_menu is returned unchanged, so setup can stop on a failure.
framework::Status build_menu_bar(framework::App& app) { return app.set_menu(application_menu_bar()); }

}  // namespace tessvane::shell
