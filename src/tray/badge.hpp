#pragma once
#include <cstdint>

#include "framework/app.hpp"

namespace tessvane::tray {

// Sets the launcher badge on the main thread, where window work belongs; 0 clears
// it. The caller never waits, and a failure to post is ignored.
void post_badge_count(framework::App& app, std::uint32_t count);

// The main-thread task: sets the badge when the application has a window at all.
void update_badge(framework::App& app, std::uint32_t count);

}  // namespace tessvane::tray
