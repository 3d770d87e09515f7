/*
 * Closes the held descriptor whenever a UniqueFd takes another one.
 */
#include "platform/unique_fd.hpp"

#include <unistd.h>

namespace tessvane::platform {

void UniqueFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace tessvane::platform
