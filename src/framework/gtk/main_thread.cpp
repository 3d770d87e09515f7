#include "framework/gtk/main_thread.hpp"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tessvane::framework::gtk {
namespace {

std::thread::id main_thread_id;
std::atomic<bool> loop_stopped{false};

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

struct Waiter {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
};

}  // namespace

void claim_main_thread() { main_thread_id = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == main_thread_id; }

void set_loop_running(bool running) { loop_stopped = !running; }

bool loop_alive() { return !loop_stopped; }

void post_to_main(std::function<void()> task) {
  if (on_main_thread()) {
    task();
    return;
  }
  defer_to_main(std::move(task));
}

void defer_to_main(std::function<void()> task) {
  // g_main_context_invoke would run the task right here on this thread when the
  // loop does not hold the context at the moment (before it starts); an idle source
  // always runs on the loop's own thread.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_task, new std::function<void()>(std::move(task)), delete_task);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

namespace detail {

Status wait_on_main(std::function<void()> task) {
  if (loop_stopped) return fail("the event loop is not running");
  auto waiter = std::make_shared<Waiter>();
  post_to_main([task = std::move(task), waiter] {
    task();
    std::lock_guard lock(waiter->mutex);
    waiter->finished = true;
    waiter->done.notify_all();
  });
  std::unique_lock lock(waiter->mutex);
  while (!waiter->done.wait_for(lock, std::chrono::milliseconds(200), [&] { return waiter->finished; })) {
    if (loop_stopped) return fail("the event loop is not running");
  }
  return {};
}

}  // namespace detail

}  // namespace tessvane::framework::gtk
