#pragma once
#include <optional>
#include <string>

namespace tessvane::tray {

// $HOME + "/.config/tessvane/notifications"; nothing when HOME is unset or not
// valid UTF-8.
std::optional<std::string> notifications_path();

// On unless the switch file holds "0" or "off" (any ASCII case), white space aside.
bool notifications_enabled();

// Writes "1" or "0", creating the folder as needed; failures are ignored, since
// the switch only ever falls back to on.
void set_notifications(bool on);

}  // namespace tessvane::tray
