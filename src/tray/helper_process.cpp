#include "tray/helper_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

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

}  // namespace

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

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

  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  if (const int error = ::posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv, environ);
      error != 0)
    return std::unexpected(error);
  return HelperChild{pid, std::move(input_write), std::move(output_read)};
}

bool write_to_helper(int input, std::string_view text) {
  // A write to a pipe whose reader has gone raises SIGPIPE, which would end the
  // whole application. Blocked on this thread, the write fails with EPIPE instead,
  // and the signal left pending is taken back before unblocking.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  bool written = true;
  while (!text.empty()) {
    const auto count = ::write(input, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      written = false;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  if (!written && errno == EPIPE) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

void finish_helper(HelperChild& child) {
  child.input.reset();
  reap(child.pid);
}

void kill_helper(HelperChild& child) {
  ::kill(child.pid, SIGKILL);
  reap(child.pid);
}

void end_helper(HelperChild& child, std::chrono::milliseconds grace) {
  child.input.reset();
  // A process descriptor becomes readable when the process exits. Called through
  // syscall: glibc 2.36 declares pidfd_open without C linkage for C++.
  if (const UniqueFd exited(static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0))); exited.get() >= 0) {
    pollfd wait{exited.get(), POLLIN, 0};
    while (::poll(&wait, 1, static_cast<int>(grace.count())) < 0 && errno == EINTR) {
    }
  }
  if (::waitpid(child.pid, nullptr, WNOHANG) == 0) kill_helper(child);
}

}  // namespace tessvane::tray
