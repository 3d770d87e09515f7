/*
 * Keeps the notifications switch as a one-character file under $HOME; reading falls back to on
 * whenever HOME, the file or its content gives no clear off.
 */
#include "tray/notifications_switch.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/small_file.hpp"
#include "platform/text.hpp"

namespace tessvane::tray {

std::optional<std::string> notifications_path() {
  const char* home = std::getenv("HOME");
  if (!home || !platform::is_valid_utf8(home)) return std::nullopt;
  return std::string(home) + "/.config/tessvane/notifications";
}

bool notifications_enabled() {
  const auto path = notifications_path();
  if (!path) return true;
  const auto content = platform::read_small_text_file(*path);
  if (!content) return true;
  const auto value = platform::trim_unicode(*content);
  // E.g. " OFF\n" trims to "OFF" and reads as off; "false" or "2" read as on.
  return !(value == "0" || platform::equals_ignore_ascii_case(value, "off"));
}

void set_notifications(bool on) {
  const auto path = notifications_path();
  if (!path) return;
  std::error_code ignored;
  // A failure here leaves the open below to fail, which ends the call.
  std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ignored);
  // Without O_NONBLOCK, opening a pipe in place of the file would wait for a reader
  // for good; only a regular file is written.
  const int file = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (file < 0) return;
  struct stat entry;
  // Anything but a regular file, such as a pipe opened in its place, is closed unwritten.
  if (::fstat(file, &entry) == 0 && S_ISREG(entry.st_mode)) {
    const char value = on ? '1' : '0';
    [[maybe_unused]] const auto written = ::write(file, &value, 1);
  }
  ::close(file);
}

}  // namespace tessvane::tray
