/*
 * Picks the window a framework command acts on. A string label is looked up through the app; an
 * absent or null label, or arguments that are not an object, fall back to the caller. A destroyed
 * window is refused either way.
 */
#include "framework/gtk/command_table.hpp"

#include "framework/gtk/app.hpp"
#include "framework/gtk/webview_window.hpp"

namespace tessvane::framework::gtk {

Result<std::shared_ptr<WebviewWindow>> target_window(GtkApp& app, WebviewWindow& caller,
                                                     const nlohmann::json& args) {
  std::shared_ptr<WebviewWindow> window;
  if (args.is_object() && args.contains("label") && !args["label"].is_null()) {
    if (!args["label"].is_string()) return fail("label must be a string");
    const std::string label = args["label"];
    // A window that is not a WebviewWindow casts to null and is reported as not found.
    window = std::dynamic_pointer_cast<WebviewWindow>(app.window(label));
    if (!window) return fail("window not found: " + label);
  } else {
    window = caller.shared_from_this();
  }
  if (window->destroyed()) return fail("window destroyed");
  return window;
}

}  // namespace tessvane::framework::gtk
