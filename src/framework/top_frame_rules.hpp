#pragma once
#include <optional>
#include <string>

#include "framework/status.hpp"

namespace tessvane::framework {

// The content rule list (WebKit's JSON form) that blocks every http and https
// document of a window's top frame whose host is not `web_host` (the host as the URL
// parser gives it), before its request is sent; frames and sub-resources are left
// alone. Without a host every top-frame web document is blocked. An error when the
// host holds a character the rule's pattern language cannot say.
Result<std::string> top_frame_rule_list(const std::optional<std::string>& web_host);

}  // namespace tessvane::framework
