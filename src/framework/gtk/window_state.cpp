#include "framework/gtk/window_state.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tessvane::framework::gtk {
namespace {

// How long changes gather before they are written: a drag or a resize sends a
// stream of them.
constexpr guint write_delay_ms = 500;

constexpr auto geometry_frozen =
    GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED;

std::vector<ScreenArea> connected_monitors() {
  std::vector<ScreenArea> areas;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return areas;
  for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
    GdkRectangle geometry;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
    areas.push_back({geometry.x, geometry.y, geometry.width, geometry.height});
  }
  return areas;
}

}  // namespace

std::optional<std::filesystem::path> window_state_file(const AppDefinition& definition, const Context& context) {
  const bool registered = std::ranges::any_of(
      definition.facilities, [](const Facility& facility) { return facility.kind == FacilityKind::WindowState; });
  const char* config = g_get_user_config_dir();
  if (!registered || !config || !*config) return std::nullopt;
  return std::filesystem::path(config) / context.configuration.identifier / ".window-state.json";
}

WindowStates::~WindowStates() {
  if (timer_) g_source_remove(timer_);
  write_pending();
  for (auto& [window, tracked] : tracked_) g_signal_handlers_disconnect_by_data(window, tracked.get());
}

void WindowStates::attach(GtkWindow* window, const std::string& label) {
  if (!file_) return;
  auto& tracked = *tracked_.insert_or_assign(window, std::make_unique<Tracked>(this, window, label)).first->second;
  restore(tracked);
  // Before the window's own handlers, which end the emission: the toolkit has taken
  // the new geometry and state from the event by then.
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), &tracked);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_state), &tracked);
  g_signal_connect(window, "hide", G_CALLBACK(on_hide), &tracked);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &tracked);
}

void WindowStates::restore(Tracked& tracked) {
  const auto saved = read_window_states(*file_);
  const auto it = saved.find(tracked.label);
  if (it == saved.end()) return;
  const auto state = clamped_to_minimum(it->second);
  gtk_window_set_default_size(tracked.window, static_cast<int>(state.width), static_cast<int>(state.height));
  // A position on a monitor that is gone would put the window out of reach: the
  // window manager places it instead.
  if (position_on_screen(state, connected_monitors()))
    gtk_window_move(tracked.window, static_cast<int>(state.x), static_cast<int>(state.y));
  if (state.maximized) gtk_window_maximize(tracked.window);
  if (state.fullscreen) gtk_window_fullscreen(tracked.window);
  tracked.state = state;
}

void WindowStates::capture(Tracked& tracked) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(tracked.window));
  if (!native) return;
  const auto flags = gdk_window_get_state(native);
  // A withdrawn window has lost its maximized and full-screen marks to the window
  // manager: what it had on screen is what counts.
  if (flags & GDK_WINDOW_STATE_WITHDRAWN) return;
  SavedWindowState next = tracked.state.value_or(SavedWindowState{});
  next.maximized = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  next.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  // The geometry of a maximized, full-screen or tiled window is the screen's; the
  // normal geometry from before is kept for when it leaves that state.
  if (!(flags & geometry_frozen) || !tracked.state) {
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(tracked.window, &width, &height);
    gtk_window_get_position(tracked.window, &x, &y);
    next.width = width;
    next.height = height;
    next.x = x;
    next.y = y;
  }
  if (tracked.state == next) return;
  tracked.state = next;
  pending_[tracked.label] = next;
  schedule();
}

void WindowStates::forget(Tracked& tracked) {
  write_pending();
  g_signal_handlers_disconnect_by_data(tracked.window, &tracked);
  tracked_.erase(tracked.window);
}

void WindowStates::schedule() {
  if (!timer_) timer_ = g_timeout_add(write_delay_ms, on_timer, this);
}

void WindowStates::write_pending() {
  if (pending_.empty()) return;
  if (auto saved = save_window_states(*file_, pending_); !saved)
    std::fprintf(stderr, "cannot save the window state: %s\n", saved.error().c_str());
  pending_.clear();
}

gboolean WindowStates::on_configure(GtkWidget*, GdkEventConfigure*, gpointer tracked) {
  auto& t = *static_cast<Tracked*>(tracked);
  t.owner->capture(t);
  return FALSE;
}
gboolean WindowStates::on_state(GtkWidget*, GdkEventWindowState*, gpointer tracked) {
  auto& t = *static_cast<Tracked*>(tracked);
  t.owner->capture(t);
  return FALSE;
}
void WindowStates::on_hide(GtkWidget*, gpointer tracked) { static_cast<Tracked*>(tracked)->owner->write_pending(); }
void WindowStates::on_destroy(GtkWidget*, gpointer tracked) {
  auto& t = *static_cast<Tracked*>(tracked);
  t.owner->forget(t);
}
gboolean WindowStates::on_timer(gpointer self) {
  auto& states = *static_cast<WindowStates*>(self);
  states.timer_ = 0;
  states.write_pending();
  return G_SOURCE_REMOVE;
}

}  // namespace tessvane::framework::gtk
