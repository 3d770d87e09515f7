/*
 * Runs bodies on a `BlockingPool` through `run_blocking` and checks what comes back. The body's
 * value arrives from another thread. A throw turns into a "task N panicked" text that escapes the
 * message. Each job gets a fresh number. A pool that has been shut down cancels its jobs. `run_on`
 * starts the coroutine on the shared runtime's executor and waits on a promise for the outcome.
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

#include "platform/async_runtime.hpp"

namespace tessvane::platform {
namespace {

// The job's outcome, or a failure of the test when none comes within 30 s.
template <class Body>
auto run_on(BlockingPool& pool, Body body) {
  using Outcome = std::expected<std::invoke_result_t<Body&>, std::string>;
  // Shared with the completion, which may still come after the wait gave up.
  auto done = std::make_shared<std::promise<Outcome>>();
  auto future = done->get_future();
  // The completion handler ignores the exception pointer and passes on only the outcome the
  // coroutine produced.
  asio::co_spawn(AsyncRuntime::instance().executor(), run_blocking(pool, std::move(body)),
                 [done](std::exception_ptr, Outcome outcome) { done->set_value(std::move(outcome)); });
  // The bounded wait turns a pool that never answers into one failed test instead of a hung run.
  if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the job gave no outcome within 30 s";
    return Outcome(std::unexpected("no outcome"));
  }
  return future.get();
}

// Error texts begin with "task " and then a job number that changes from run to run, so only the
// start and the end are compared.
bool starts_with_task_and_ends_with(const std::string& text, const std::string& end) {
  return text.starts_with("task ") && text.ends_with(end);
}

TEST(RunBlocking, GivesTheBodysValueFromAnotherThread) {
  BlockingPool pool;
  const auto caller = std::this_thread::get_id();
  const auto outcome = run_on(pool, [caller] { return std::this_thread::get_id() != caller; });
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(*outcome);
}

TEST(RunBlocking, ABodyThatThrowsPanicsWithItsMessage) {
  BlockingPool pool;
  // The message comes back quoted, with its inner quotes written as \" and its newline as \n.
  const auto with_message = run_on(pool, []() -> int { throw std::runtime_error("boom \"quoted\"\n"); });
  ASSERT_FALSE(with_message);
  EXPECT_TRUE(starts_with_task_and_ends_with(with_message.error(),
                                             " panicked with message \"boom \\\"quoted\\\"\\n\""))
      << with_message.error();

  // A thrown value that is not a standard exception carries no message, so the text ends at "
  // panicked".
  const auto without = run_on(pool, []() -> int { throw 42; });
  ASSERT_FALSE(without);
  EXPECT_TRUE(starts_with_task_and_ends_with(without.error(), " panicked")) << without.error();
}

TEST(RunBlocking, JobsAreNumberedAfreshEachTime) {
  BlockingPool pool;
  // Two identical failures can differ only in their job numbers.
  const auto a = run_on(pool, []() -> int { throw 1; });
  const auto b = run_on(pool, []() -> int { throw 1; });
  EXPECT_NE(a.error(), b.error());
}

TEST(RunBlocking, AJobOfAPoolThatShutDownIsCancelled) {
  BlockingPool pool;
  // Shutting down before the job is submitted makes the job cancelled instead of run.
  pool.shutdown();
  const auto outcome = run_on(pool, [] { return 1; });
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(starts_with_task_and_ends_with(outcome.error(), " was cancelled")) << outcome.error();
}

}  // namespace
}  // namespace tessvane::platform
