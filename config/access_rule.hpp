#pragma once
#include "framework/access.hpp"

namespace tessvane::config {

// The window labels whose local pages get the framework's default command set.
inline constexpr const char* granted_window_patterns[] = {"editor", "main", "main-*"};

// The default core command set, granted to local pages of the granted windows; no
// facility command is granted to any page.
framework::ResolvedRule resolved_access_rule();

}  // namespace tessvane::config
