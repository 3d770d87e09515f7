#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "framework/status.hpp"

namespace tessvane::framework::gtk {

// Marks the calling thread as the one that runs the GTK main loop.
void claim_main_thread();
bool on_main_thread();
// The loop's life, so that a thread waiting for an answer never waits for a loop
// that will not run again.
void set_loop_running(bool running);
// False once the loop has ended: nothing queued from then on will run.
bool loop_alive();

// Runs the task on the main thread: at once when called there, else queued.
void post_to_main(std::function<void()> task);
// Queues the task for a later turn of the main loop, also when called there: for
// work that must not run inside the signal handler that asks for it.
void defer_to_main(std::function<void()> task);

namespace detail {
Status wait_on_main(std::function<void()> task);
}

// Runs the function on the main thread and hands back its answer; from the main
// thread itself it simply calls it, so no caller can deadlock on its own loop.
template <class T>
Result<T> call_on_main(std::function<Result<T>()> function) {
  if (on_main_thread()) return function();
  auto answer = std::make_shared<std::optional<Result<T>>>();
  if (auto waited = detail::wait_on_main([function = std::move(function), answer] { *answer = function(); });
      !waited)
    return fail(waited.error());
  return std::move(**answer);
}

inline Status call_on_main(std::function<Status()> function) {
  if (on_main_thread()) return function();
  auto answer = std::make_shared<Status>();
  if (auto waited = detail::wait_on_main([function = std::move(function), answer] { *answer = function(); });
      !waited)
    return waited;
  return *answer;
}

}  // namespace tessvane::framework::gtk
