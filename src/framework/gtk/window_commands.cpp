/*
 * Fills the command table with the window module's commands, each stored under "plugin:window|"
 * plus its name. Most are built by query, which resolves the target window from the caller and the
 * arguments through target_window, then dumps the json that a function of that one GtkWindow
 * returns. The commands made by fixed ignore their input and return a constant. Sizes and
 * positions read in GTK's logical units pass through to_physical with a scale factor before they
 * become json. Every monitor answer is built from a MonitorRecord, so one monitor, the list of
 * monitors and the monitor under a point share one shape.
 */
#include "framework/gtk/window_commands.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "framework/gtk/app.hpp"
#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/webview_window.hpp"
#include "framework/window_geometry.hpp"

namespace tessvane::framework::gtk {
namespace {

using nlohmann::json;

// A query's answer for the one window it is about.
using WindowQuery = std::function<json(GtkWindow*)>;

// A failed lookup of the target window becomes the command's error, and the answer function is
// never called; otherwise its json is serialized to text.
FrameworkCommand query(WindowQuery answer) {
  return [answer = std::move(answer)](GtkApp& app, WebviewWindow& caller,
                                      const json& args) -> Result<std::string> {
    const auto window = target_window(app, caller, args);
    if (!window) return fail(window.error());
    return answer((*window)->native_window()).dump();
  };
}

// The value is captured once and dumped on each call; the caller and the arguments play no part.
FrameworkCommand fixed(json value) {
  return [value = std::move(value)](GtkApp&, WebviewWindow&, const json&) -> Result<std::string> {
    return value.dump();
  };
}

// GTK's integer scale factor of the widget, returned as a double for the physical conversions
// below.
double scale_of(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

// Null until the widget is realized, which is what the helpers below test before asking the native
// window anything.
GdkWindow* realized(GtkWindow* window) { return gtk_widget_get_window(GTK_WIDGET(window)); }

// Without a realized native window there is no state to read: a window that was never
// shown is neither minimized nor fullscreen.
bool in_state(GtkWindow* window, GdkWindowState state) {
  GdkWindow* native = realized(window);
  return native && (gdk_window_get_state(native) & state) != 0;
}

PhysicalSize physical_size(int width, int height, double scale) {
  return {to_physical(width, scale), to_physical(height, scale)};
}
PhysicalPosition physical_position(int x, int y, double scale) {
  return {to_physical(x, scale), to_physical(y, scale)};
}

// gtk_window_get_size gives the client area without the window manager's frame, in logical units.
json inner_size(GtkWindow* window) {
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  return size_json(physical_size(width, height, scale_of(window)));
}

// The window manager's frame included; before the window is mapped it has none.
GdkRectangle outer_frame(GtkWindow* window) {
  GdkRectangle frame{};
  if (GdkWindow* native = realized(window)) {
    gdk_window_get_frame_extents(native, &frame);
    return frame;
  }
  // Unrealized, the frame falls back to the window's requested position and client size, so outer
  // and inner size agree until it is shown.
  gtk_window_get_position(window, &frame.x, &frame.y);
  gtk_window_get_size(window, &frame.width, &frame.height);
  return frame;
}

json inner_position(GtkWindow* window) {
  int x = 0, y = 0;
  // Realized, the origin is the client area's place on screen; before that, only the position GTK
  // holds for the window is known.
  if (GdkWindow* native = realized(window))
    gdk_window_get_origin(native, &x, &y);
  else
    gtk_window_get_position(window, &x, &y);
  return position_json(physical_position(x, y, scale_of(window)));
}

json outer_position(GtkWindow* window) {
  const auto frame = outer_frame(window);
  return position_json(physical_position(frame.x, frame.y, scale_of(window)));
}

json outer_size(GtkWindow* window) {
  const auto frame = outer_frame(window);
  return size_json(physical_size(frame.width, frame.height, scale_of(window)));
}

json theme(GtkWindow* window) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window));
  // A widget with no settings answers json null rather than a theme.
  if (!settings) return nullptr;
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  // g_object_get hands over a copy of the theme name, which the adopted pointer frees; a null name
  // is passed on as an empty string.
  GTextPtr owned = GTextPtr::adopt(name);
  return theme_from_settings(prefer_dark != FALSE, owned ? owned.get() : "");
}

MonitorRecord monitor_record(GdkMonitor* monitor) {
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  // The monitor's own scale is used, not the window's, so each monitor's size and position come
  // out in its own physical pixels.
  const double scale = gdk_monitor_get_scale_factor(monitor);
  MonitorRecord record;
  // When the monitor reports no model, the record's name is left as constructed.
  if (const char* model = gdk_monitor_get_model(monitor)) record.name = model;
  record.size = physical_size(area.width, area.height, scale);
  record.position = physical_position(area.x, area.y, scale);
  record.scale_factor = scale;
  return record;
}

// A null monitor, such as a display without a primary one, answers json null.
json monitor_answer(GdkMonitor* monitor) { return monitor ? monitor_json(monitor_record(monitor)) : json(); }

GdkDisplay* display_of(GtkWindow* window) { return gtk_widget_get_display(GTK_WIDGET(window)); }

std::vector<MonitorRecord> all_monitors(GdkDisplay* display) {
  std::vector<MonitorRecord> monitors;
  // A monitor index the display answers with null is skipped, so the list can be shorter than the
  // count.
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
      monitors.push_back(monitor_record(monitor));
  return monitors;
}

json current_monitor(GtkWindow* window) {
  // A window that was never realized sits on no monitor and answers json null.
  GdkWindow* native = realized(window);
  return native ? monitor_answer(gdk_display_get_monitor_at_window(display_of(window), native)) : json();
}

json available_monitors(GtkWindow* window) {
  json list = json::array();
  for (const auto& monitor : all_monitors(display_of(window))) list.push_back(monitor_json(monitor));
  return list;
}

Result<double> coordinate(const json& args, const char* key) {
  // The key must be present and numeric: {"x": "5"} fails with "missing required key x", the same
  // message as a missing key.
  if (!args.is_object() || !args.contains(key) || !args[key].is_number())
    return fail(std::string("missing required key ") + key);
  return args[key].get<double>();
}

Result<std::string> monitor_from_point(GtkApp&, WebviewWindow& caller, const json& args) {
  const auto x = coordinate(args, "x");
  if (!x) return fail(x.error());
  const auto y = coordinate(args, "y");
  if (!y) return fail(y.error());
  // The monitors are those of the caller's display; when no monitor contains the point, the answer
  // is json null.
  const auto monitors = all_monitors(display_of(caller.native_window()));
  const auto found = monitor_containing(monitors, *x, *y);
  return (found ? monitor_json(monitors[*found]) : json()).dump();
}

json cursor_position(GtkWindow* window) {
  // Without a seat or a pointer device the position stays at (0, 0) and is still reported, scaled.
  GdkSeat* seat = gdk_display_get_default_seat(display_of(window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  double x = 0, y = 0;
  if (pointer) gdk_device_get_position_double(pointer, nullptr, &x, &y);
  const double scale = scale_of(window);
  return position_json({to_physical(x, scale), to_physical(y, scale)});
}

Result<std::string> get_all_windows(GtkApp& app, WebviewWindow&, const json&) {
  std::vector<std::string> labels;
  for (const auto& window : app.windows()) labels.push_back(window->label());
  // Sorted, so the list does not depend on the order in which the application keeps its windows.
  std::sort(labels.begin(), labels.end());
  return json(labels).dump();
}

// What a double click on the title bar does; a window that cannot be resized stays.
Result<std::string> internal_toggle_maximize(GtkApp& app, WebviewWindow& caller, const json& args) {
  const auto window = target_window(app, caller, args);
  if (!window) return fail(window.error());
  GtkWindow* native = (*window)->native_window();
  // A window that cannot be resized is neither maximized nor restored here, matching
  // is_maximizable below.
  if (gtk_window_get_resizable(native)) {
    if (gtk_window_is_maximized(native))
      gtk_window_unmaximize(native);
    else
      gtk_window_maximize(native);
  }
  // The command answers the JSON text null whether or not anything changed.
  return std::string("null");
}

}  // namespace

void add_window_commands(CommandTable& table) {
  const auto add = [&table](const char* name, FrameworkCommand command) {
    // Each name is prefixed with the module, and emplace keeps any command already stored under
    // the same key.
    table.emplace(std::string("plugin:window|") + name, std::move(command));
  };
  add("title", query([](GtkWindow* w) -> json {
        const char* title = gtk_window_get_title(w);
        // A window whose title was never set answers an empty string, not null.
        return title ? title : "";
      }));
  add("is_focused", query([](GtkWindow* w) -> json { return gtk_window_is_active(w) != FALSE; }));
  add("is_visible",
      query([](GtkWindow* w) -> json { return gtk_widget_get_visible(GTK_WIDGET(w)) != FALSE; }));
  add("is_maximized", query([](GtkWindow* w) -> json { return gtk_window_is_maximized(w) != FALSE; }));
  // These read the native window's state, so a window not yet shown answers false.
  add("is_minimized", query([](GtkWindow* w) -> json { return in_state(w, GDK_WINDOW_STATE_ICONIFIED); }));
  add("is_fullscreen", query([](GtkWindow* w) -> json { return in_state(w, GDK_WINDOW_STATE_FULLSCREEN); }));
  add("is_always_on_top", query([](GtkWindow* w) -> json { return in_state(w, GDK_WINDOW_STATE_ABOVE); }));
  add("is_decorated", query([](GtkWindow* w) -> json { return gtk_window_get_decorated(w) != FALSE; }));
  add("is_resizable", query([](GtkWindow* w) -> json { return gtk_window_get_resizable(w) != FALSE; }));
  add("is_closable", query([](GtkWindow* w) -> json { return gtk_window_get_deletable(w) != FALSE; }));
  // GTK has no switch of its own for these: a window maximizes when it can be resized,
  // and the window manager can always minimize it.
  add("is_maximizable", query([](GtkWindow* w) -> json { return gtk_window_get_resizable(w) != FALSE; }));
  add("is_minimizable", query([](GtkWindow*) -> json { return true; }));
  add("is_enabled",
      query([](GtkWindow* w) -> json { return gtk_widget_get_sensitive(GTK_WIDGET(w)) != FALSE; }));
  add("inner_size", query(inner_size));
  add("outer_size", query(outer_size));
  add("inner_position", query(inner_position));
  add("outer_position", query(outer_position));
  // The integer factor is answered as a json number.
  add("scale_factor", query([](GtkWindow* w) -> json { return scale_of(w); }));
  add("theme", query(theme));
  add("current_monitor", query(current_monitor));
  add("primary_monitor", query([](GtkWindow* w) -> json {
        return monitor_answer(gdk_display_get_primary_monitor(display_of(w)));
      }));
  add("available_monitors", query(available_monitors));
  add("monitor_from_point", monitor_from_point);
  add("cursor_position", query(cursor_position));
  add("get_all_windows", get_all_windows);
  // Android activities and iOS scenes have no counterpart on this platform.
  add("activity_name", fixed(nullptr));
  add("scene_identifier", fixed(nullptr));
  add("internal_toggle_maximize", internal_toggle_maximize);
}

}  // namespace tessvane::framework::gtk
