#pragma once
#include <string>
#include <variant>
#include <vector>

namespace tessvane::framework {

// The menu facility's own items: their texts and keys are the facility's, and they
// act without reaching the menu-event handler.
enum class PredefinedItem {
  Separator,
  About,
  Hide,
  HideOthers,
  Quit,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Minimize,
  Maximize,
  Fullscreen,
};

// An item of the program's own: choosing it hands `id` to the menu-event handler.
struct CommandItem {
  std::string id;
  std::string label;
  std::string accelerator;  // e.g. "CmdOrCtrl+Shift+W"; empty for none
  bool enabled = true;

  bool operator==(const CommandItem&) const = default;
};

using MenuItem = std::variant<PredefinedItem, CommandItem>;

struct Submenu {
  std::string title;
  std::vector<MenuItem> items;

  bool operator==(const Submenu&) const = default;
};

struct MenuBar {
  std::vector<Submenu> submenus;

  bool operator==(const MenuBar&) const = default;
};

}  // namespace tessvane::framework
