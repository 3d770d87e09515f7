#include "tray/helper_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <optional>

extern char** environ;

namespace tessvane::tray {
namespace {

struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
};

// Waits for the child to end, through interruptions.
void reap(pid_t pid) {
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// A descriptor that becomes readable once a stop is asked for, so that a poll for
// something else ends at the stop too.
class StopSignal {
 public:
  explicit StopSignal(std::stop_token stop) : fd_(::eventfd(0, EFD_CLOEXEC)), wake_(std::move(stop), Wake{fd_.get()}) {}
  int fd() const { return fd_.get(); }

 private:
  struct Wake {
    int fd;
    void operator()() const {
      if (fd >= 0) (void)::eventfd_write(fd, 1);
    }
  };
  UniqueFd fd_;
  std::stop_callback<Wake> wake_;
};

int poll_timeout(std::chrono::milliseconds limit) {
  return static_cast<int>(std::clamp<std::int64_t>(limit.count(), 0, INT_MAX));
}

// Waits for the child to exit, for at most `limit` (none: no limit) and until a stop
// is asked for on `stop`; true when it exited, and then it is reaped.
bool exits_within(pid_t pid, std::stop_token stop, std::optional<std::chrono::milliseconds> limit) {
  // A process descriptor becomes readable when the process exits. Called through
  // syscall: glibc 2.36 declares pidfd_open without C linkage for C++.
  const UniqueFd exited(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  const StopSignal stopped(std::move(stop));
  if (exited.get() >= 0 && stopped.fd() >= 0) {
    pollfd waits[] = {{exited.get(), POLLIN, 0}, {stopped.fd(), POLLIN, 0}};
    while (::poll(waits, 2, limit ? poll_timeout(*limit) : -1) < 0 && errno == EINTR) {
    }
  } else if (!limit) {
    reap(pid);
    return true;
  }
  return ::waitpid(pid, nullptr, WNOHANG) != 0;
}

}  // namespace

std::expected<HelperChild, int> spawn_helper(const std::string& path) {
  int to_helper[2];
  int from_helper[2];
  // Close-on-exec, so that no other child of the application inherits them and
  // keeps the helper's input open after the application closed it.
  if (::pipe2(to_helper, O_CLOEXEC) != 0) return std::unexpected(errno);
  UniqueFd input_read(to_helper[0]);
  UniqueFd input_write(to_helper[1]);
  if (::pipe2(from_helper, O_CLOEXEC) != 0) return std::unexpected(errno);
  UniqueFd output_read(from_helper[0]);
  UniqueFd output_write(from_helper[1]);

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, input_read.get(), 0);
  posix_spawn_file_actions_adddup2(&setup.actions, output_write.get(), 1);
  posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  // The helper starts with an empty signal mask and default dispositions whatever
  // the spawning thread blocks or ignores.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // Only the application's end: the helper reads its own end as it always would.
  if (::fcntl(input_write.get(), F_SETFL, ::fcntl(input_write.get(), F_GETFL) | O_NONBLOCK) != 0)
    return std::unexpected(errno);

  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  if (const int error = ::posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv, environ);
      error != 0)
    return std::unexpected(error);
  return HelperChild{pid, std::move(input_write), std::move(output_read)};
}

HelperWrite write_to_helper(int input, std::string_view text, std::stop_token stop, std::chrono::milliseconds limit) {
  const StopSignal stopped(std::move(stop));
  if (stopped.fd() < 0) return HelperWrite::Closed;
  const auto deadline = std::chrono::steady_clock::now() + limit;

  // A write to a pipe whose reader has gone raises SIGPIPE, which would end the
  // whole application. Blocked on this thread, the write fails with EPIPE instead,
  // and the signal left pending is taken back before unblocking.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  auto outcome = HelperWrite::Written;
  int error = 0;
  while (!text.empty()) {
    const auto count = ::write(input, text.data(), text.size());
    error = count < 0 ? errno : 0;
    if (count > 0) {
      text.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (error == EINTR) continue;
    if (error != EAGAIN) {
      outcome = HelperWrite::Closed;
      break;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome = HelperWrite::TimedOut;
      break;
    }
    pollfd waits[] = {{input, POLLOUT, 0}, {stopped.fd(), POLLIN, 0}};
    if (::poll(waits, 2, poll_timeout(left)) < 0 && errno != EINTR) {
      outcome = HelperWrite::Closed;
      break;
    }
    if (waits[1].revents != 0) {
      outcome = HelperWrite::Stopped;
      break;
    }
  }
  if (error == EPIPE) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return outcome;
}

void kill_helper(HelperChild& child) {
  ::kill(child.pid, SIGKILL);
  reap(child.pid);
}

void end_helper(HelperChild& child, std::chrono::milliseconds grace) {
  child.input.reset();
  if (!exits_within(child.pid, {}, grace)) kill_helper(child);
}

void finish_helper(HelperChild& child, std::stop_token stop, std::chrono::milliseconds grace) {
  child.input.reset();
  if (exits_within(child.pid, stop, std::nullopt)) return;
  // The application is ending: the helper has its grace like any other time.
  if (!exits_within(child.pid, {}, grace)) kill_helper(child);
}

}  // namespace tessvane::tray
