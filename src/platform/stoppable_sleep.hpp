#pragma once
#include <chrono>
#include <stop_token>

namespace tessvane::platform {

// Sleeps for `period` or until a stop is asked for on `stop`, whichever comes
// first; true when the whole period passed.
bool sleep_unless_stopped(std::stop_token stop, std::chrono::milliseconds period);

}  // namespace tessvane::platform
