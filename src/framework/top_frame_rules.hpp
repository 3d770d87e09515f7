#pragma once
#include <string>
#include <vector>

#include "framework/status.hpp"

namespace tessvane::framework {

// The content rule list (WebKit's JSON form) that blocks every http and https
// document of a window's top frame whose host is none of `hosts` (each as the URL
// parser gives it), before its request is sent; frames and sub-resources are left
// alone. Without hosts every top-frame web document is blocked. An error when a host
// holds a character the rule's pattern language cannot say.
Result<std::string> top_frame_rule_list(const std::vector<std::string>& hosts);

}  // namespace tessvane::framework
