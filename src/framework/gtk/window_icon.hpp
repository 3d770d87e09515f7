#pragma once
#include "framework/context.hpp"

namespace tessvane::framework::gtk {

// Makes the context's icon the icon of every window that sets none.
void set_default_window_icon(const Icon& icon);

}  // namespace tessvane::framework::gtk
