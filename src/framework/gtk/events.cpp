/*
 * Validates event names by character and builds the script that hands an event to the page's
 * dispatcher, if the page defines one.
 */
#include "framework/gtk/events.hpp"

#include "framework/async_responder.hpp"

namespace tessvane::framework::gtk {

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                         c == '-' || c == '/' || c == ':' || c == '_';
    if (!allowed) return false;
  }
  return true;
}

std::string event_dispatch_script(const std::string& event, const std::string& payload_json) {
  // The name is quoted; the payload is spliced in unquoted, so it must already be JSON.
  return "if (window.__TESSVANE_EVENT__) window.__TESSVANE_EVENT__(" + json_string(event) + ", " +
         payload_json + ");";
}

}  // namespace tessvane::framework::gtk
