#pragma once
#include <cstdint>
#include <string>

#include "framework/status.hpp"

namespace tessvane::framework::gtk {

// The launcher badge as Unity-style docks and panels read it: the LauncherEntry
// "Update" signal for the application's desktop file, with the count shown when it
// is not 0 and hidden otherwise.
Status send_launcher_badge(const std::string& application_id, std::uint64_t count);

}  // namespace tessvane::framework::gtk
