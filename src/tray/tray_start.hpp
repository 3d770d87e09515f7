#pragma once
#include <chrono>
#include <stop_token>
#include <string>

#include "framework/app.hpp"
#include "tray/tray_session.hpp"

namespace tessvane::tray {

inline constexpr std::chrono::milliseconds yield_period{15'000};
inline constexpr const char* helper_file_name = "tessvane-tray-helper";

// What the tray thread owns for the run.
struct TrayThreadContext {
  framework::App* app;  // outlives the thread: the application joins it first
  std::string base;  // as it was when the tray started; not recomputed
  std::string helper_path;
  // Only ever shortened by tests.
  std::chrono::milliseconds yield_period = tray::yield_period;
  std::chrono::milliseconds poll_interval = tray_poll_interval;
};

// Finds the helper beside the running executable and starts the one tray thread;
// without a helper the run has no menu-bar item. Succeeds in every case.
framework::Status start_tray(framework::App& app, std::string base);

// The tray thread: helper sessions one after another, yielding the menu bar while
// Tessvane Quillet runs, until a session ends for good or `stop` is asked for.
void run_tray_thread(std::stop_token stop, TrayThreadContext context);

}  // namespace tessvane::tray
