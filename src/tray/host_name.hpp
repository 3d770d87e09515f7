#pragma once
#include <string>
#include <string_view>

namespace tessvane::tray {

// A host name in the form listeners are compared in: trimmed, lower-cased (full
// Unicode), every trailing ".local" removed.
std::string normalize_host(std::string_view host);

// This machine's host name as the system reports it, normalised.
std::string local_host();

}  // namespace tessvane::tray
