#pragma once
#include <glib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/builder.hpp"

namespace tessvane::framework::gtk {

// System-wide hot keys through keybinder (X11 key grabs). A press reaches the
// handler on the main thread; nothing is ever unbound, as the bindings last for
// the application's life.
class KeybinderShortcuts : public GlobalShortcut {
 public:
  KeybinderShortcuts(App& app, ShortcutHandler handler) : app_(app), handler_(std::move(handler)) {}

  Status register_shortcut(const std::string& text) override;

 private:
  struct Binding {
    KeybinderShortcuts* owner;
    std::string text;
  };
  Status bind_on_main(const std::string& text, const std::string& accelerator);
  void pressed(const std::string& text);
  void deliver();
  static void on_key(const char* keystring, void* binding);

  App& app_;
  ShortcutHandler handler_;
  // Main thread only.
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::optional<std::string> pending_;
  gint64 pending_since_ = 0;
};

// The handler the global-shortcut facility was registered with; none when the
// facility was not registered.
ShortcutHandler shortcut_handler_of(const AppDefinition& definition);

}  // namespace tessvane::framework::gtk
