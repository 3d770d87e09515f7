#include "tray/helper_process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <thread>

namespace tessvane::tray {
namespace {

using namespace std::chrono_literals;

// A pipe whose write end is non-blocking, as the helper's input is; nobody reads it.
struct UnreadPipe {
  UniqueFd read;
  UniqueFd write;
  UnreadPipe() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    read = UniqueFd(ends[0]);
    write = UniqueFd(ends[1]);
    EXPECT_EQ(::fcntl(write.get(), F_SETFL, O_NONBLOCK), 0);
  }
};

// More than any pipe holds.
const std::string long_line = std::string(4 << 20, 'x') + "\n";

TEST(HelperWrite, AHelperThatStopsReadingHoldsTheWriteUpOnlyUntilItsLimitOrAStop) {
  {
    UnreadPipe pipe;
    EXPECT_EQ(write_to_helper(pipe.write.get(), "{}\n", {}, 1h), HelperWrite::Written) << "room in the pipe";
    EXPECT_EQ(write_to_helper(pipe.write.get(), long_line, {}, 20ms), HelperWrite::TimedOut);
  }
  {
    UnreadPipe pipe;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(write_to_helper(pipe.write.get(), long_line, stop.get_token(), 1h), HelperWrite::Stopped);
  }
  {
    // A stop asked for while the write waits for room ends it.
    UnreadPipe pipe;
    std::stop_source stop;
    std::jthread stopper([&] { stop.request_stop(); });
    EXPECT_EQ(write_to_helper(pipe.write.get(), long_line, stop.get_token(), 1h), HelperWrite::Stopped);
  }
  {
    // The reader gone: a failure, never a signal that ends the process.
    UnreadPipe pipe;
    pipe.read.reset();
    EXPECT_EQ(write_to_helper(pipe.write.get(), long_line, {}, 1h), HelperWrite::Closed);
  }
}

TEST(HelperEnd, AHelperThatOutlivesItsInputIsAwaitedOnlyUntilTheApplicationEnds) {
  char pattern[] = "/tmp/tessvane-helper-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern);
  const auto script = root / "helper";
  std::ofstream(script) << "#!/bin/sh\nexec sleep 600\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  auto helper = spawn_helper(script.string());
  ASSERT_TRUE(helper);
  std::stop_source stop;
  std::jthread stopper([&] { stop.request_stop(); });
  finish_helper(*helper, stop.get_token(), 10ms);
  EXPECT_EQ(::kill(helper->pid, 0), -1) << "killed after its grace, and reaped";
  EXPECT_EQ(errno, ESRCH);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tessvane::tray
