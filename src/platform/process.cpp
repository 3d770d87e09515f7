#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/text.hpp"

extern char** environ;

namespace tessvane::platform {
namespace {

struct Pipe {
  int read = -1, write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  int open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    read = fds[0];
    write = fds[1];
    return 0;
  }
  void close_write() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Reads once from `fd` straight into the spare room at the end of `text`. Output
// beyond the first 64 KiB is mostly a listing of megabytes: growing by doubling would
// copy it at every step and fault its pages in again each time, while room for
// 16 MiB at once costs address space only until read writes into it. The result is
// read's: the bytes read, 0 at the end, -1 on an error.
ssize_t read_appending(int fd, std::string& text) {
  constexpr std::size_t first_room = 64 << 10;
  constexpr std::size_t big_room = 16 << 20;
  const std::size_t used = text.size();
  std::size_t room = text.capacity() - used;
  if (room < first_room) room = used < first_room ? first_room : std::max(big_room, used);
  ssize_t n = 0;
  text.resize_and_overwrite(used + room, [&](char* data, std::size_t) {
    n = ::read(fd, data + used, room);
    return used + static_cast<std::size_t>(std::max<ssize_t>(n, 0));
  });
  return n;
}

void drain(Pipe& out, Pipe& err, std::string& out_text, std::string& err_text) {
  std::array<pollfd, 2> fds{pollfd{out.read, POLLIN, 0}, pollfd{err.read, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out_text, &err_text};
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read_appending(fds[i].fd, *sinks[i]);
      if (n == 0 || (n < 0 && errno != EINTR)) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

std::expected<ProcessOutput, int> run_process(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const std::optional<std::string>& working_folder) {
  // The system reads each of these as a C string and would stop at a NUL, starting
  // another program, argument or folder than the one asked for.
  if (holds_nul(program) || (working_folder && holds_nul(*working_folder))) return std::unexpected(EINVAL);
  for (const auto& argument : arguments)
    if (holds_nul(argument)) return std::unexpected(EINVAL);

  Pipe out, err;
  if (int e = out.open()) return std::unexpected(e);
  if (int e = err.open()) return std::unexpected(e);

  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&spawn.actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&spawn.actions, err.write, 2);
  // An empty folder is passed on too: entering it fails, as it should.
  if (working_folder)
    posix_spawn_file_actions_addchdir_np(&spawn.actions, working_folder->c_str());

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &spawn.actions, nullptr, argv.data(), environ);
  if (rc != 0) return std::unexpected(rc);
  out.close_write();
  err.close_write();

  ProcessOutput result;
  drain(out, err, result.standard_output, result.standard_error);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_code = WEXITSTATUS(status);
  } else {
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

}  // namespace tessvane::platform
