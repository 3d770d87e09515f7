#include "tray/companion.hpp"

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/small_file.hpp"
#include "platform/text.hpp"

namespace tessvane::tray {
namespace {

// A signed 32-bit decimal: one optional sign, then digits and nothing else.
std::optional<std::int32_t> parse_pid(std::string_view text) {
  // from_chars takes a minus sign but no plus sign.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool companion_running() {
  const char* home = std::getenv("HOME");
  if (!home || !platform::is_valid_utf8(home)) return false;
  const auto content = platform::read_small_text_file(std::string(home) + "/.config/tessvane/quillet-running");
  if (!content) return false;

  const auto pid = parse_pid(platform::trim_unicode(*content));
  if (!pid || *pid <= 0) return false;
  // Signal 0 only asks whether the process exists; EPERM means it does, under
  // another user.
  return ::kill(*pid, 0) == 0 || errno == EPERM;
}

}  // namespace tessvane::tray
