#include "editor/file_read.hpp"

#include "editor/json_text.hpp"
#include "editor/path_text.hpp"
#include "platform/io_error.hpp"
#include "platform/regular_file.hpp"
#include "platform/text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tessvane::editor {
namespace {

constexpr std::size_t binary_window = 8000;

// Reads at most `limit` bytes, starting with room for `expected` of them; a file
// can be longer than its metadata says (it grew, or it is a /proc file).
std::expected<std::string, int> read_at_most(int fd, std::size_t expected, std::size_t limit) {
  std::string content;
  std::size_t length = 0;
  std::size_t room = std::min(std::max<std::size_t>(expected + 1, 4096), limit);
  int error = 0;
  while (error == 0) {
    content.resize_and_overwrite(room, [&](char* data, std::size_t) {
      while (length < room) {
        const ssize_t n = ::read(fd, data + length, room - length);
        if (n > 0) {
          length += static_cast<std::size_t>(n);
        } else if (n == 0) {
          break;
        } else if (errno != EINTR) {
          error = errno;
          break;
        }
      }
      return length;
    });
    if (length < room || room == limit) break;
    room = std::min(room * 2, limit);
  }
  if (error != 0) return std::unexpected(error);
  return content;
}

}  // namespace

std::expected<std::string, std::string> read_file_blocking(const std::string& path) {
  if (holds_nul(path)) return std::unexpected(nul_path_error);
  // Only a regular file is read: a pipe or a device could keep the call waiting
  // for ever, or act on being opened.
  auto file = platform::open_regular_file(AT_FDCWD, path, O_RDONLY);
  if (!file) return std::unexpected(std::move(file.error()));
  const auto size = static_cast<std::size_t>(file->info.st_size);
  if (size > editor_size_cap) return std::unexpected(editor_over_cap_text(size));

  // One byte past the cap tells a file that grew beyond it since the size test.
  auto content = read_at_most(file->fd.get(), size, editor_size_cap + 1);
  if (!content) return std::unexpected(platform::io_error_text(content.error()));
  if (content->size() > editor_size_cap) {
    struct stat now {};
    const bool known = ::fstat(file->fd.get(), &now) == 0;
    return std::unexpected(editor_over_cap_text(std::max(content->size(), known ? static_cast<std::size_t>(now.st_size) : 0)));
  }
  if (looks_binary(*content)) return std::unexpected(binary_file_text);
  if (!platform::is_valid_utf8(*content)) return std::unexpected("not valid UTF-8");
  return std::move(*content);
}

bool looks_binary(std::string_view content) {
  return std::memchr(content.data(), '\0', std::min(content.size(), binary_window)) != nullptr;
}

std::string editor_over_cap_text(std::size_t size) {
  return "file is " + std::to_string(size / (1024 * 1024)) + " MiB — over the 8 MiB editor cap";
}

std::string read_file_response(const std::string& content) { return json_string(content); }

}  // namespace tessvane::editor
