#pragma once
#include <optional>
#include <string>

namespace tessvane::tray {

// The service's API token, looked up afresh at every call: TESSVANE_TOKEN, then
// the keychain through the `security` tool, then `servers` in config.json, then
// the `token` file. Trimmed and never empty; nothing when no source has one.
std::optional<std::string> resolve_token();

}  // namespace tessvane::tray
