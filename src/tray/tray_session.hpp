#pragma once
#include <chrono>
#include <stop_token>
#include <string>

#include "framework/app.hpp"

namespace tessvane::tray {

inline constexpr std::chrono::milliseconds tray_poll_interval{15'000};
// Bounds each tray API request as a whole: connecting, sending and reading.
inline constexpr std::chrono::milliseconds tray_request_limit{6'000};

// One run of the helper: starts it, polls the tray API every `poll_interval` and
// sends it a state line per poll. True when tray updates are to stop for good (the
// helper could not start, its input broke, or `stop` was asked for because the
// application ends); false when the sibling application started running and the
// menu bar is to be yielded. Runs on the tray thread; the helper's reader thread
// ends with the session. The interval is only ever shortened by tests.
bool run_tray_session(framework::App& app, const std::string& base, const std::string& helper_path,
                      std::chrono::milliseconds poll_interval = tray_poll_interval, std::stop_token stop = {});

}  // namespace tessvane::tray
