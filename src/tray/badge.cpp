/*
 * Badge counts pass from post_badge_change, which drops repeats and windowless calls, to
 * post_badge_count, which queues update_badge on the main thread.
 */
#include "tray/badge.hpp"

namespace tessvane::tray {

void post_badge_count(framework::App& app, std::uint32_t count) {
  (void)app.run_on_main_thread([&app, count] { update_badge(app, count); });
}

void update_badge(framework::App& app, std::uint32_t count) {
  if (app.windows().empty()) return;
  (void)app.set_badge_count(count);
}

void post_badge_change(framework::App& app, PostedBadge& posted, std::uint32_t count) {
  if (posted.count == count) return;
  if (app.windows().empty()) return;
  post_badge_count(app, count);
  // Recorded only after posting, so skipped counts are retried.
  posted.count = count;
}

}  // namespace tessvane::tray
