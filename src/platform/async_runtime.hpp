#pragma once
#include <asio/any_io_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/associated_executor.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <exception>
#include <expected>
#include <memory>
#include <string>

#include "platform/blocking_pool.hpp"

namespace tessvane::platform {

// The async runtime: a few workers that run command tasks, and the blocking pool
// that runs their blocking bodies. Started on first use; lives until the process ends.
class AsyncRuntime {
 public:
  static AsyncRuntime& instance();
  AsyncRuntime(std::size_t workers, std::size_t max_blocking_threads);

  asio::thread_pool::executor_type executor() { return workers_.get_executor(); }
  std::size_t worker_count() const { return worker_count_; }
  BlockingPool& blocking() { return blocking_; }

 private:
  const std::size_t worker_count_;
  asio::thread_pool workers_;
  BlockingPool blocking_;
};

// Runs `body` as one job on the blocking pool and suspends the calling task until it
// ends, without holding a worker. A body that throws, or a job cancelled at
// shut-down, gives the job's failure text instead of a value.
template <class Body>
auto run_blocking(BlockingPool& pool, Body body) {
  using Value = std::invoke_result_t<Body&>;
  using Outcome = std::expected<Value, std::string>;
  // The body goes to the heap once and is shared from there: nothing of it is moved
  // through the coroutine machinery, which g++ 12 does not always relocate soundly.
  auto shared_body = std::make_shared<Body>(std::move(body));
  return asio::async_initiate<decltype(asio::use_awaitable), void(Outcome)>(
      [&pool, shared_body](auto handler) {
        const auto executor = asio::get_associated_executor(handler);
        // The handler is move-only; the job and its cancellation share it.
        auto shared_handler = std::make_shared<decltype(handler)>(std::move(handler));
        auto complete = [executor, shared_handler](Outcome outcome) {
          asio::post(executor, [shared_handler, outcome = std::move(outcome)]() mutable {
            (*shared_handler)(std::move(outcome));
          });
        };
        const std::uint64_t id = pool.next_job_id();
        pool.submit(BlockingPool::Job{
            id,
            [complete, id, shared_body] {
              try {
                complete(Outcome((*shared_body)()));
              } catch (const std::exception& e) {
                const std::string message = e.what();
                complete(std::unexpected(panicked_text(id, &message)));
              } catch (...) {
                complete(std::unexpected(panicked_text(id, nullptr)));
              }
            },
            [complete, id] { complete(std::unexpected(cancelled_text(id))); }});
      },
      asio::use_awaitable);
}

}  // namespace tessvane::platform
