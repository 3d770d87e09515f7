#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tessvane::tray {

// One line the helper wrote: what the user chose in its menu.
struct HelperAction {
  enum class Kind { Notifications, Quit, Open, Navigate };
  Kind kind;
  bool on = true;   // Notifications: the switch's new state
  std::string url;  // Navigate: the address to show, passed on unchanged
  bool operator==(const HelperAction&) const = default;
};

// Nothing for a line that is not JSON, has no string `action`, names no known
// action, or is a "nav" without a string `url`.
std::optional<HelperAction> parse_helper_action(std::string_view line);

}  // namespace tessvane::tray
