#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>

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

struct SpawnAttributes {
  posix_spawnattr_t attributes;
  SpawnAttributes() { posix_spawnattr_init(&attributes); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// Reads once from `fd` straight into the spare room at the end of `text`, at most
// up to `limit` bytes in all. Output beyond the first 64 KiB is mostly a listing of
// megabytes: growing by doubling would copy it at every step and fault its pages in
// again each time, while room for 16 MiB at once costs address space only until
// read writes into it. The result is read's: the bytes read, 0 at the end, -1 on
// an error.
ssize_t read_appending(int fd, std::string& text, std::size_t limit) {
  constexpr std::size_t first_room = 64 << 10;
  constexpr std::size_t big_room = 16 << 20;
  const std::size_t used = text.size();
  std::size_t room = text.capacity() - used;
  if (room < first_room) room = used < first_room ? first_room : std::max(big_room, used);
  room = std::min(room, limit - used);
  ssize_t n = 0;
  text.resize_and_overwrite(used + room, [&](char* data, std::size_t) {
    n = ::read(fd, data + used, room);
    return used + static_cast<std::size_t>(std::max<ssize_t>(n, 0));
  });
  return n;
}

// Reads both pipes to their end. Standard output is read up to one byte past
// `output_limit`; that byte ends the program's process group (the program and what
// it started), and nothing after it is read.
void drain(Pipe& out, Pipe& err, pid_t pid, std::optional<std::size_t> output_limit, ProcessOutput& result) {
  std::array<pollfd, 2> fds{pollfd{out.read, POLLIN, 0}, pollfd{err.read, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.standard_output, &result.standard_error};
  const std::array<std::size_t, 2> limits{output_limit ? *output_limit + 1 : SIZE_MAX, SIZE_MAX};
  int open = 2;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read_appending(fds[i].fd, *sinks[i], limits[i]);
      const bool over = sinks[i]->size() == limits[i];
      if (over) {
        ::kill(-pid, SIGKILL);
        sinks[i]->resize(limits[i] - 1);
        result.output_over_limit = true;
      }
      if (over || n == 0 || (n < 0 && errno != EINTR)) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

bool names_variable(std::string_view entry, std::string_view name) {
  return entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=';
}

// This process's environment without the `removed` names and with `added` set over
// it: an entry of the same name is left out.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& added,
                                          const std::vector<std::string>& removed) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text = *entry;
    const bool replaced =
        std::ranges::any_of(added, [&](const auto& variable) { return names_variable(text, variable.first); }) ||
        std::ranges::any_of(removed, [&](const auto& name) { return names_variable(text, name); });
    if (!replaced) entries.emplace_back(text);
  }
  for (const auto& [name, value] : added) entries.push_back(name + "=" + value);
  return entries;
}

}  // namespace

std::expected<ProcessOutput, int> run_process(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const ProcessOptions& options) {
  // The system reads each of these as a C string and would stop at a NUL, starting
  // another program, argument or folder than the one asked for.
  const auto& folder = options.working_folder;
  if (holds_nul(program) || (folder && holds_nul(*folder))) return std::unexpected(EINVAL);
  for (const auto& argument : arguments)
    if (holds_nul(argument)) return std::unexpected(EINVAL);
  for (const auto& [name, value] : options.environment)
    if (name.empty() || holds_nul(name) || name.find('=') != std::string::npos || holds_nul(value))
      return std::unexpected(EINVAL);

  Pipe out, err;
  if (int e = out.open()) return std::unexpected(e);
  if (int e = err.open()) return std::unexpected(e);

  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&spawn.actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&spawn.actions, err.write, 2);
  // An empty folder is passed on too: entering it fails, as it should.
  if (folder) posix_spawn_file_actions_addchdir_np(&spawn.actions, folder->c_str());

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  std::vector<char*> envp;
  if (!options.environment.empty() || !options.removed_environment.empty()) {
    environment = environment_with(options.environment, options.removed_environment);
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
  }

  // A program that may have to be ended gets a process group of its own, so that
  // whatever it started ends with it and no longer holds the pipes open.
  SpawnAttributes attributes;
  if (options.output_limit) {
    posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes.attributes, 0);
  }

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), &spawn.actions, &attributes.attributes, argv.data(),
                                envp.empty() ? environ : envp.data());
  if (rc != 0) return std::unexpected(rc);
  out.close_write();
  err.close_write();

  ProcessOutput result;
  drain(out, err, pid, options.output_limit, result);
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

std::expected<ProcessOutput, int> run_process(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const std::optional<std::string>& working_folder) {
  return run_process(program, arguments, ProcessOptions{.working_folder = working_folder});
}

}  // namespace tessvane::platform
