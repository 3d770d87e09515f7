#include "platform/temporary_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace tessvane::platform {
namespace {

constexpr std::size_t kept_name_bytes = 100;
constexpr std::string_view marker = ".tessvane-";

struct Beside {
  std::string folder;  // with its trailing slash; empty for the current folder
  std::string prefix;  // ".NAME.tessvane-"
};

Beside beside(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, kept_name_bytes);
  return {slash == std::string::npos ? std::string() : target.substr(0, slash + 1),
          "." + name + std::string(marker)};
}

// The process that wrote a temporary's name: the digits up to the next hyphen.
bool process_gone(std::string_view rest) {
  const std::size_t hyphen = rest.find('-');
  if (hyphen == std::string_view::npos || hyphen == 0) return false;
  int pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + hyphen, pid);
  if (error != std::errc() || end != rest.data() + hyphen || pid <= 0) return false;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

int create_temporary_beside(const std::string& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  const Beside place = beside(target);
  for (int attempt = 0; attempt < 8; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%d-%u-%llx", static_cast<int>(::getpid()), counter++,
                  static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
    name = place.folder + place.prefix + suffix;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void remove_stale_temporaries(const std::string& target) {
  const Beside place = beside(target);
  DIR* folder = ::opendir(place.folder.empty() ? "." : place.folder.c_str());
  if (!folder) return;
  const int folder_fd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(place.prefix) || !process_gone(name.substr(place.prefix.size()))) continue;
    // Only a plain file of this user: never a folder, a link or someone else's.
    struct stat info {};
    if (::fstatat(folder_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) ::unlinkat(folder_fd, entry->d_name, 0);
  }
  ::closedir(folder);
}

}  // namespace tessvane::platform
