#pragma once
#include <webkit2/webkit2.h>

namespace tessvane::framework::gtk {

// Gives a new web view the settings every view of the application has.
void apply_view_settings(WebKitWebView* view);

}  // namespace tessvane::framework::gtk
