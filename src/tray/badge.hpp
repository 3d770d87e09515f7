#pragma once
#include <cstdint>
#include <optional>

#include "framework/app.hpp"

namespace tessvane::tray {

// Sets the launcher badge on the main thread, where window work belongs; 0 clears
// it. The caller never waits, and a failure to post is ignored.
void post_badge_count(framework::App& app, std::uint32_t count);

// The main-thread task: sets the badge when the application has a window at all.
void update_badge(framework::App& app, std::uint32_t count);

// The count a helper session last handed to the badge; none before its first poll.
struct PostedBadge {
  std::optional<std::uint32_t> count;
};

// Posts the count only when it differs from the one posted last, so that a poll
// that changed nothing wakes neither the main thread nor the session bus. A count
// is only taken as posted while a window exists to carry it.
void post_badge_change(framework::App& app, PostedBadge& posted, std::uint32_t count);

}  // namespace tessvane::tray
