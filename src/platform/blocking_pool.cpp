/*
 * Runs blocking jobs on detached threads that share one mutex-guarded queue. submit wakes an idle
 * worker when enough are waiting, or else starts a thread while under the bound. Workers run each
 * job outside the lock and end after an idle timeout, or once stopped with an empty queue. The
 * destructor waits until the thread count reaches zero.
 */
#include "platform/blocking_pool.hpp"

#include <thread>

#include "platform/text.hpp"

namespace tessvane::platform {

BlockingPool::BlockingPool(std::size_t max_threads, std::chrono::seconds idle_timeout)
    : max_threads_(max_threads), idle_timeout_(idle_timeout) {}

BlockingPool::~BlockingPool() {
  shutdown();
  std::unique_lock lock(mutex_);
  all_gone_.wait(lock, [&] { return threads_ == 0; });
}

std::uint64_t BlockingPool::next_job_id() {
  std::lock_guard lock(mutex_);
  return ++last_id_;
}

void BlockingPool::submit(Job job) {
  {
    std::unique_lock lock(mutex_);
    if (!stopped_) {
      queue_.push_back(std::move(job));
      // queue_.size() - 1 counts the jobs queued ahead of this one. With 2 idle workers and 1 job
      // ahead, a wake still leaves a worker for this job; with 1 idle and 1 ahead, a thread is
      // started instead.
      if (idle_ > queue_.size() - 1) {
        wake_.notify_one();
      } else if (threads_ < max_threads_) {
        ++threads_;
        std::thread([this] { worker(); }).detach();
      }
      return;
    }
  }
  // The cancel runs after the lock is released.
  job.cancel();
}

void BlockingPool::shutdown() {
  std::deque<Job> cancelled;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    cancelled.swap(queue_);
  }
  wake_.notify_all();
  for (auto& job : cancelled) job.cancel();
}

void BlockingPool::worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool woke = wake_.wait_for(lock, idle_timeout_, [&] { return stopped_ || !queue_.empty(); });
    --idle_;
    // A wait that timed out with nothing queued ends the thread.
    if (!woke || (stopped_ && queue_.empty())) break;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job.run();
    // The finished job is destroyed before relocking, so its captures are released outside the
    // lock.
    job = {};
    lock.lock();
  }
  --threads_;
  all_gone_.notify_all();
}

std::string panicked_text(std::uint64_t id, const std::string* message) {
  std::string text = "task " + std::to_string(id) + " panicked";
  if (message) text += " with message " + quoted_literal(*message);
  return text;
}

std::string cancelled_text(std::uint64_t id) {
  return "task " + std::to_string(id) + " was cancelled";
}

}  // namespace tessvane::platform
