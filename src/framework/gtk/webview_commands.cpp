/*
 * Registers four webview commands in the command table; each takes the app, the calling window and
 * JSON arguments, and returns JSON text. The listing command sorts the windows' labels. The
 * position and size queries share view_query, which resolves the target window and passes its view
 * and scale factor to a per-view function. The devtools command opens or closes the inspector.
 */
#include "framework/gtk/webview_commands.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <vector>

#include "framework/gtk/app.hpp"
#include "framework/gtk/webview_window.hpp"
#include "framework/window_geometry.hpp"

namespace tessvane::framework::gtk {
namespace {

using nlohmann::json;

// Labels are sorted, so windows "main" and "about" are listed as about, then main, whatever order
// windows() holds them in.
Result<std::string> get_all_webviews(GtkApp& app, WebviewWindow&, const json&) {
  std::vector<std::string> labels;
  for (const auto& window : app.windows()) labels.push_back(window->label());
  std::sort(labels.begin(), labels.end());
  json list = json::array();
  // Each window carries one web view under its own label.
  for (const auto& label : labels) list.push_back({{"label", label}, {"windowLabel", label}});
  return list.dump();
}

FrameworkCommand view_query(std::function<json(GtkWidget* view, double scale)> answer) {
  return [answer = std::move(answer)](GtkApp& app, WebviewWindow& caller,
                                      const json& args) -> Result<std::string> {
    // Any failure from target_window is returned unchanged as the command's failure.
    const auto window = target_window(app, caller, args);
    if (!window) return fail(window.error());
    auto* view = GTK_WIDGET((*window)->view());
    return answer(view, gtk_widget_get_scale_factor(view)).dump();
  };
}

// Relative to the window's client area; a view not laid out yet sits at its origin.
json webview_position(GtkWidget* view, double scale) {
  int x = 0, y = 0;
  if (!gtk_widget_translate_coordinates(view, gtk_widget_get_toplevel(view), 0, 0, &x, &y)) x = y = 0;
  return position_json({to_physical(x, scale), to_physical(y, scale)});
}

json webview_size(GtkWidget* view, double scale) {
  return size_json({to_physical(gtk_widget_get_allocated_width(view), scale),
                    to_physical(gtk_widget_get_allocated_height(view), scale)});
}

// The inspector's developer extras also put "Inspect Element" in the page's context
// menu, so they are on only while the inspector is open.
Result<std::string> internal_toggle_devtools(GtkApp& app, WebviewWindow& caller, const json& args) {
  const auto window = target_window(app, caller, args);
  if (!window) return fail(window.error());
  WebKitWebView* view = (*window)->view();
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // The inspector having a web view means it is open. Closing it turns the extras off again, and
  // opening turns them on before show, which needs them.
  if (webkit_web_inspector_get_web_view(inspector)) {
    webkit_web_inspector_close(inspector);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
  } else {
    webkit_settings_set_enable_developer_extras(settings, TRUE);
    webkit_web_inspector_show(inspector);
  }
  return std::string("null");
}

}  // namespace

void add_webview_commands(CommandTable& table) {
  table.emplace("plugin:webview|get_all_webviews", get_all_webviews);
  // view_query wraps each per-view function into a command with the same signature as the other
  // entries.
  table.emplace("plugin:webview|webview_position", view_query(webview_position));
  table.emplace("plugin:webview|webview_size", view_query(webview_size));
  table.emplace("plugin:webview|internal_toggle_devtools", internal_toggle_devtools);
}

}  // namespace tessvane::framework::gtk
