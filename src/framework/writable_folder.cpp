#include "framework/writable_folder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace tessvane::framework {
namespace {

// A folder can look fine and still refuse files (read-only mounts, full disks), so
// one is made and removed again.
bool takes_a_file(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) return false;
  std::string probe = folder + "/.writable-XXXXXX";
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

std::optional<std::string> first_writable_folder(const std::vector<std::string>& candidates) {
  for (const auto& folder : candidates)
    if (!folder.empty() && takes_a_file(folder)) return folder;
  return std::nullopt;
}

}  // namespace tessvane::framework
