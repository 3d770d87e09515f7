#pragma once
#include <webkit2/webkit2.h>

#include "framework/assets.hpp"

namespace tessvane::framework::gtk {

// Serves the embedded pages under tessvane-app://localhost/ to every view of the
// context. The assets must outlive the context.
void register_asset_scheme(WebKitWebContext* context, const Assets& assets);

}  // namespace tessvane::framework::gtk
