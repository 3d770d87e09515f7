#include "tray/tray_start.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/stoppable_sleep.hpp"
#include "tray/badge.hpp"
#include "tray/companion.hpp"

namespace tessvane::tray {
namespace {

std::optional<std::string> helper_beside_executable() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.has_parent_path()) return std::nullopt;
  const auto path = (executable.parent_path() / helper_file_name).string();
  // Only existence counts here: a helper that cannot run fails at its spawn.
  struct stat entry;
  if (::stat(path.c_str(), &entry) != 0) return std::nullopt;
  return path;
}

}  // namespace

framework::Status start_tray(framework::App& app, std::string base) {
  auto helper_path = helper_beside_executable();
  if (!helper_path) {
    std::fputs("tray: tessvane-tray-helper not found next to the binary \u2014 no menu bar item\n", stderr);
    return {};
  }
  // The application stops and joins the thread before it goes, so the thread may
  // hold on to it.
  const auto started = app.start_thread(
      [context = TrayThreadContext{&app, std::move(base), std::move(*helper_path)}](std::stop_token stop) {
        run_tray_thread(std::move(stop), context);
      });
  if (!started) {
    // The tray thread has no fallback: without it the run would silently lack its
    // menu-bar item, notifications and badge.
    std::fprintf(stderr, "tray: cannot start the tray thread: %s\n", started.error().c_str());
    std::exit(101);
  }
  return {};
}

void run_tray_thread(std::stop_token stop, TrayThreadContext context) {
  bool yielding = false;
  while (!stop.stop_requested()) {
    const bool sibling = companion_running();
    if (!yielding && sibling) {
      std::fputs("tray: Tessvane Quillet is running \u2014 yielding the menu bar \u25c7\n", stderr);
      post_badge_count(*context.app, 0);
      yielding = true;
      platform::sleep_unless_stopped(stop, context.yield_period);
      continue;
    }
    if (yielding && sibling) {
      platform::sleep_unless_stopped(stop, context.yield_period);
      continue;
    }
    if (yielding) std::fputs("tray: Tessvane Quillet gone \u2014 reclaiming the menu bar \u25c7\n", stderr);
    yielding = false;
    if (run_tray_session(*context.app, context.base, context.helper_path, context.poll_interval, stop)) return;
  }
}

}  // namespace tessvane::tray
