#include "platform/regular_file.hpp"

#include <fcntl.h>

#include <cerrno>

#include "platform/io_error.hpp"

namespace tessvane::platform {
namespace {

std::expected<void, std::string> regular(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return std::unexpected(io_error_text(EISDIR));
  return std::unexpected(not_regular_file_text);
}

}  // namespace

std::expected<OpenedFile, std::string> open_regular_file(int folder, const std::string& path, int access) {
  OpenedFile file;
  // Opening a pipe waits for its other end, and opening a device can act (a new
  // pseudo-terminal for /dev/ptmx): neither is opened at all.
  if (::fstatat(folder, path.c_str(), &file.info, 0) != 0) return std::unexpected(io_error_text(errno));
  if (auto checked = regular(file.info); !checked) return std::unexpected(std::move(checked.error()));
  file.fd = UniqueFd(::openat(folder, path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.fd) return std::unexpected(io_error_text(errno));
  if (::fstat(file.fd.get(), &file.info) != 0) return std::unexpected(io_error_text(errno));
  if (auto checked = regular(file.info); !checked) return std::unexpected(std::move(checked.error()));
  return file;
}

}  // namespace tessvane::platform
