#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace tessvane::platform {

// Threads for work that blocks (processes, files, network). Grows a thread per job
// while none is idle, up to a bound; idle threads end after a while.
class BlockingPool {
 public:
  struct Job {
    std::uint64_t id;
    std::move_only_function<void()> run;
    std::move_only_function<void()> cancel;  // called instead of run at shut-down
  };

  explicit BlockingPool(std::size_t max_threads = 512,
                        std::chrono::seconds idle_timeout = std::chrono::seconds(10));
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // A job submitted after shut-down is cancelled at once.
  void submit(Job job);
  // Cancels the jobs that have not started; running jobs finish on their own.
  void shutdown();
  std::uint64_t next_job_id();

 private:
  void worker();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool stopped_ = false;
  std::uint64_t last_id_ = 0;
  const std::size_t max_threads_;
  const std::chrono::seconds idle_timeout_;
  std::condition_variable all_gone_;
};

// The failure texts of a job, as the command frame reports them after "task: ".
std::string panicked_text(std::uint64_t id, const std::string* message);
std::string cancelled_text(std::uint64_t id);

}  // namespace tessvane::platform
