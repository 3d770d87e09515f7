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

namespace tessvane::platform {
namespace {

constexpr std::size_t kept_name_bytes = 100;
constexpr std::string_view marker = ".tessvane-";

// ".NAME.tessvane-": what every temporary for `name` begins with.
std::string prefix_for(std::string_view name) {
  return "." + std::string(name.substr(0, kept_name_bytes)) + std::string(marker);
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

UniqueFd open_folder(const std::string& path) {
  return UniqueFd(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd create_temporary_in(int folder, std::string_view name, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  const std::string prefix = prefix_for(name);
  for (int attempt = 0; attempt < 8; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%d-%u-%llx", static_cast<int>(::getpid()), counter++,
                  static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
    temporary = prefix + suffix;
    UniqueFd fd(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd || errno != EEXIST) return fd;
  }
  return UniqueFd();
}

void remove_stale_temporaries(int folder, std::string_view name) {
  const std::string prefix = prefix_for(name);
  // Listing needs a descriptor that may read the folder; without one nothing is
  // cleaned, and the save goes on.
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view entry_name = entry->d_name;
    if (!entry_name.starts_with(prefix) || !process_gone(entry_name.substr(prefix.size()))) continue;
    // Only a plain file of this user: never a folder, a link or someone else's.
    struct stat info {};
    if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(entries);
}

}  // namespace tessvane::platform
