#pragma once
#include <sys/stat.h>

#include <expected>
#include <string>

#include "platform/unique_fd.hpp"

namespace tessvane::platform {

inline constexpr const char* not_regular_file_text = "not a regular file";

struct OpenedFile {
  UniqueFd fd;
  struct stat info {};
};

// Opens the regular file at `path` (relative to `folder`, or AT_FDCWD; links
// followed) for `access` (O_RDONLY or O_WRONLY) without ever waiting on what the
// path names and without opening anything else: the entry is looked at first, and
// a folder is refused with the I/O error's text for EISDIR, anything else that is
// no regular file (a pipe, a device, a socket) with "not a regular file". It is then
// opened without blocking and looked at again, so that an entry swapped in between
// is refused the same way. Other failures give the I/O error's text.
std::expected<OpenedFile, std::string> open_regular_file(int folder, const std::string& path, int access);

}  // namespace tessvane::platform
