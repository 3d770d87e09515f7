#include "framework/gtk/global_shortcut.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>
// Xlib's "Status" macro would take the place of the framework's type of that name.
#undef Status

#include <set>

#include "framework/accelerator_text.hpp"
#include "framework/gtk/main_thread.hpp"

namespace tessvane::framework::gtk {
namespace {

// How long a press waits for GTK to see the focus again before it is handed on
// anyway (a key held down), and how often it looks.
constexpr gint64 focus_wait_us = 1'000'000;
constexpr guint focus_poll_ms = 10;

bool any_window_active() {
  GList* toplevels = gtk_window_list_toplevels();
  bool active = false;
  for (GList* each = toplevels; each && !active; each = each->next)
    active = gtk_window_is_active(GTK_WINDOW(each->data));
  g_list_free(toplevels);
  return active;
}

// The X server keeps the keyboard focus where it is during a key grab: true when it
// is inside one of the application's windows.
bool x_focus_in_application() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  if (focus == None || focus == PointerRoot) return false;

  std::set<::Window> ours;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* each = toplevels; each; each = each->next) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(each->data));
    if (surface && GDK_IS_X11_WINDOW(surface)) ours.insert(gdk_x11_window_get_xid(surface));
  }
  g_list_free(toplevels);

  for (::Window current = focus; current != None;) {
    if (ours.contains(current)) return true;
    ::Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, current, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    current = parent;
  }
  return false;
}

bool keybinder_ready() {
  static const bool ready = [] {
    keybinder_init();
    // In keybinder's default ("cooked") mode a combination with Shift binds but
    // never fires, because the grab is made for the shifted keysym.
    keybinder_set_use_cooked_accelerators(FALSE);
    return keybinder_supported() != FALSE;
  }();
  return ready;
}

}  // namespace

ShortcutHandler shortcut_handler_of(const AppDefinition& definition) {
  for (const auto& facility : definition.facilities)
    if (facility.kind == FacilityKind::GlobalShortcut) return facility.shortcut_handler;
  return {};
}

Status KeybinderShortcuts::register_shortcut(const std::string& text) {
  auto accelerator = x11_accelerator(text);
  if (!accelerator) return fail(accelerator.error());
  return call_on_main(std::function<Status()>(
      [this, text, accelerator = std::move(*accelerator)] { return bind_on_main(text, accelerator); }));
}

Status KeybinderShortcuts::bind_on_main(const std::string& text, const std::string& accelerator) {
  guint key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers);
  if (key == 0) return fail("unknown key in shortcut");
  if (!keybinder_ready()) return fail("global shortcuts need an X11 display");
  auto binding = std::make_unique<Binding>(Binding{this, text});
  if (!keybinder_bind(accelerator.c_str(), on_key, binding.get()))
    return fail("the key combination is already taken");
  bindings_.push_back(std::move(binding));
  return {};
}

// While the grab of a pressed hot key lasts, GTK reports every window as inactive
// (the server tells it the focus went to the grab), so the handler would never see
// a focused window. A press made while the focus is in the application waits until
// GTK sees it again after the grab; any other press is handed on at once.
void KeybinderShortcuts::pressed(const std::string& text) {
  if (pending_) return;
  if (!x_focus_in_application() || any_window_active()) {
    if (handler_) handler_(app_, text, ShortcutState::Pressed);
    return;
  }
  pending_ = text;
  pending_since_ = g_get_monotonic_time();
  g_timeout_add(focus_poll_ms, [](gpointer self) -> gboolean {
    auto* shortcuts = static_cast<KeybinderShortcuts*>(self);
    if (!any_window_active() && g_get_monotonic_time() - shortcuts->pending_since_ < focus_wait_us)
      return G_SOURCE_CONTINUE;
    shortcuts->deliver();
    return G_SOURCE_REMOVE;
  }, this);
}

void KeybinderShortcuts::deliver() {
  if (!pending_) return;
  const std::string text = std::move(*pending_);
  pending_.reset();
  if (handler_) handler_(app_, text, ShortcutState::Pressed);
}

void KeybinderShortcuts::on_key(const char*, void* data) {
  auto* binding = static_cast<Binding*>(data);
  binding->owner->pressed(binding->text);
}

}  // namespace tessvane::framework::gtk
