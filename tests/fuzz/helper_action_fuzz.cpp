#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/text.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tray/helper_action_line.hpp"

namespace {

using tessvane::tray::HelperAction;

// The line the helper would write for an action.
std::string line_of(const HelperAction& action) {
  switch (action.kind) {
    case HelperAction::Kind::Notifications: return nlohmann::json{{"action", "notif"}, {"on", action.on}}.dump();
    case HelperAction::Kind::Quit: return R"({"action":"quit"})";
    case HelperAction::Kind::Open: return R"({"action":"open"})";
    case HelperAction::Kind::Navigate: return nlohmann::json{{"action", "nav"}, {"url", action.url}}.dump();
  }
  return {};
}

}  // namespace

// One line of the helper's output, as the reader thread takes it: text only,
// without its line end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  if (line.find('\n') != std::string::npos || !tessvane::platform::is_valid_utf8(line)) return 0;
  if (line.ends_with('\r')) line.pop_back();
  const auto action = tessvane::tray::parse_helper_action(line);
  if (!action) return 0;
  if (action->kind != HelperAction::Kind::Notifications)
    fuzz_check(action->on, "switch state on another action", line);
  if (action->kind != HelperAction::Kind::Navigate) fuzz_check(action->url.empty(), "address on another action", line);

  // The action reads back the same from the helper's own form of it.
  const std::string again = line_of(*action);
  fuzz_check(tessvane::tray::parse_helper_action(again) == action, "action changes when written again", line, again);
  return 0;
}
