#include "platform/async_runtime.hpp"

#include <algorithm>
#include <thread>

namespace tessvane::platform {

AsyncRuntime::AsyncRuntime(std::size_t workers, std::size_t max_blocking_threads)
    : worker_count_(workers), workers_(workers), blocking_(max_blocking_threads) {}

AsyncRuntime& AsyncRuntime::instance() {
  // Never destroyed: detached jobs may still be running while the process exits.
  static AsyncRuntime* runtime =
      new AsyncRuntime(std::max(2u, std::thread::hardware_concurrency()), 512);
  return *runtime;
}

}  // namespace tessvane::platform
