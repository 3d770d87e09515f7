#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/status.hpp"

namespace tessvane::framework {

// Whose listeners an event sent with "plugin:event|emit_to" reaches: the page of the
// window with this label, or every page when there is none.
struct EventTarget {
  std::optional<std::string> label;
};

// Reads the target as a page gives it: a window label, or an object {kind, label}
// whose kind is "Any" (no label) or one of "AnyLabel", "Window", "Webview" and
// "WebviewWindow"; every window carries one web view under its own label, so these
// four name the same page.
Result<EventTarget> parse_event_target(const nlohmann::json& target);

}  // namespace tessvane::framework
