/*
 * Reads a whole small file into memory. The path is refused if it holds a NUL, the file is opened
 * through open_regular_file, and it is then read in fixed chunks until end of file or until the
 * cap is passed; the text variant also checks the result as UTF-8.
 */
#include "platform/small_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/io_error.hpp"
#include "platform/regular_file.hpp"
#include "platform/text.hpp"

namespace tessvane::platform {
namespace {

std::unexpected<std::string> failure(int error_number) { return std::unexpected(io_error_text(error_number)); }

}  // namespace

std::expected<std::string, std::string> read_small_file(const std::string& path, std::size_t cap) {
  if (holds_nul(path)) return std::unexpected("the path contains a NUL byte");
  auto file = open_regular_file(AT_FDCWD, path, O_RDONLY);
  if (!file) return std::unexpected(std::move(file.error()));

  // The size is not asked first: files under /proc report 0 and still hold text.
  std::string content;
  char buffer[16384];
  while (true) {
    // An interrupted read is retried, and a read of 0 marks the end of the file.
    const ssize_t got = ::read(file->fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure(errno);
    if (got == 0) return content;
    // content.size() never exceeds cap here, so cap - content.size() cannot wrap; a file of
    // exactly cap bytes is still accepted.
    if (static_cast<std::size_t>(got) > cap - content.size())
      return std::unexpected("the file is larger than " + std::to_string(cap) + " bytes");
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

std::expected<std::string, std::string> read_small_text_file(const std::string& path, std::size_t cap) {
  auto content = read_small_file(path, cap);
  if (content && !is_valid_utf8(*content)) return std::unexpected("stream did not contain valid UTF-8");
  return content;
}

}  // namespace tessvane::platform
