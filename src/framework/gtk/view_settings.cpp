#include "framework/gtk/view_settings.hpp"

#include "framework/software_gl.hpp"

namespace tessvane::framework::gtk {

void apply_view_settings(WebKitWebView* view) {
  // Compositing a page's layers with Mesa's software GL holds frames back for tenths
  // of a second when many layers change at once (a long list replaced); painting
  // without compositing keeps them within a frame. With a GPU, WebKit's own choice stays.
  static const bool software = gl_is_software("/dev/dri", g_getenv("LIBGL_ALWAYS_SOFTWARE"));
  if (software)
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace tessvane::framework::gtk
