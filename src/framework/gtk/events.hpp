#pragma once
#include <string>
#include <string_view>

namespace tessvane::framework::gtk {

// Event names are letters, digits and "-", "/", ":", "_", at least one of them.
bool is_valid_event_name(std::string_view name);

// The page-world snippet that hands one emitted event to the bridge's listeners.
std::string event_dispatch_script(const std::string& event, const std::string& payload_json);

}  // namespace tessvane::framework::gtk
