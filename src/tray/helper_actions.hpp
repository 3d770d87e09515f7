#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/app.hpp"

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

// Window work is posted to the main thread; the exit request may come from here.
void carry_out_helper_action(framework::App& app, const HelperAction& action);

// The reader thread's body: carries out the helper's lines until its output ends,
// a line is not valid UTF-8, or `stop` (when given) is readable or hung up with
// nothing left to read; then closes `helper_output`.
void read_helper_actions(framework::App& app, int helper_output, int stop = -1);

}  // namespace tessvane::tray
