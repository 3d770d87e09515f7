#include "tray/notifications_switch.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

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
  std::ifstream file(*path, std::ios::binary);
  if (!file) return true;
  const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad() || !platform::is_valid_utf8(content)) return true;
  const auto value = platform::trim_unicode(content);
  return !(value == "0" || platform::equals_ignore_ascii_case(value, "off"));
}

void set_notifications(bool on) {
  const auto path = notifications_path();
  if (!path) return;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ignored);
  std::ofstream(*path, std::ios::binary | std::ios::trunc) << (on ? '1' : '0');
}

}  // namespace tessvane::tray
