#include "platform/stoppable_sleep.hpp"

#include <condition_variable>
#include <mutex>

namespace tessvane::platform {

bool sleep_unless_stopped(std::stop_token stop, std::chrono::milliseconds period) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  // Nothing but the stop wakes it early.
  wake.wait_for(lock, stop, period, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace tessvane::platform
