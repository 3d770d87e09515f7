#pragma once
#include <string>
#include <string_view>

#include "framework/status.hpp"

namespace tessvane::framework {

// Turns a combination written as "CmdOrCtrl+Shift+W" or "Alt+Shift+Space" into the
// X11 accelerator form that GTK and keybinder parse ("<Control><Shift>w",
// "<Alt><Shift>space"). CmdOrCtrl is Ctrl on this platform. Whether the key name
// exists is left to the parser of that form.
Result<std::string> x11_accelerator(std::string_view text);

}  // namespace tessvane::framework
