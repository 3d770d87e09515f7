#include "framework/gtk/global_shortcut.hpp"

#include <X11/Xlib.h>
// Xlib's "Status" macro would take the place of the framework's type of that name.
#undef Status
#include <gtk/gtk.h>
#include <keybinder.h>

#include "framework/accelerator_text.hpp"
#include "framework/gtk/main_thread.hpp"

namespace tessvane::framework::gtk {
namespace {

// How long a press waits for its key to be released before it is handed on anyway
// (a key held down), and how long after the release for the focus to come back.
constexpr guint release_wait_ms = 1000;
constexpr guint focus_return_ms = 20;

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
  if (!watching_releases_) {
    gdk_window_add_filter(gdk_get_default_root_window(), on_root_event, this);
    watching_releases_ = true;
  }
  return {};
}

// While the grab of a pressed hot key lasts, the X server has taken the keyboard
// focus (a FocusOut with NotifyGrab), so every window of the application reads as
// unfocused. The press is handed on once the key is up and the focus is back.
void KeybinderShortcuts::pressed(const std::string& text) {
  if (pending_) return;
  pending_ = text;
  pending_timer_ = g_timeout_add(release_wait_ms, [](gpointer self) -> gboolean {
    auto* shortcuts = static_cast<KeybinderShortcuts*>(self);
    shortcuts->pending_timer_ = 0;
    shortcuts->deliver();
    return G_SOURCE_REMOVE;
  }, this);
}

void KeybinderShortcuts::grab_ended() {
  if (!pending_ || pending_timer_ == 0) return;
  g_source_remove(pending_timer_);
  pending_timer_ = g_timeout_add(focus_return_ms, [](gpointer self) -> gboolean {
    auto* shortcuts = static_cast<KeybinderShortcuts*>(self);
    shortcuts->pending_timer_ = 0;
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

GdkFilterReturn KeybinderShortcuts::on_root_event(GdkXEvent* event, GdkEvent*, gpointer self) {
  if (static_cast<XEvent*>(event)->type == KeyRelease) static_cast<KeybinderShortcuts*>(self)->grab_ended();
  return GDK_FILTER_CONTINUE;
}

void KeybinderShortcuts::on_key(const char*, void* data) {
  auto* binding = static_cast<Binding*>(data);
  binding->owner->pressed(binding->text);
}

}  // namespace tessvane::framework::gtk
