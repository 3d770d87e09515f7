#pragma once
#include <gtk/gtk.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/builder.hpp"
#include "framework/context.hpp"
#include "framework/window_state_file.hpp"

namespace tessvane::framework::gtk {

// The window-state file of this application, when the window-state facility is
// registered: ".window-state.json" in the application's folder of the user's
// configuration folder.
std::optional<std::filesystem::path> window_state_file(const AppDefinition& definition, const Context& context);

// Gives every window back the size, position, maximized and full-screen state it had
// last time under its label, and keeps the file up to date as they change. Changes
// are written at most twice a second; hiding or destroying a window writes at once.
// Whether the window is shown is left to the application. On the main thread.
class WindowStates {
 public:
  // Without a file the facility is off: windows stay as they are built.
  explicit WindowStates(std::optional<std::filesystem::path> file) : file_(std::move(file)) {}
  ~WindowStates();
  WindowStates(const WindowStates&) = delete;
  WindowStates& operator=(const WindowStates&) = delete;

  // Restores the window's saved state and follows it from now on; before the
  // window is first shown, so that it appears where it was.
  void attach(GtkWindow* window, const std::string& label);

 private:
  struct Tracked {
    WindowStates* owner;
    GtkWindow* window;
    std::string label;
    std::optional<SavedWindowState> state;
  };

  void restore(Tracked& tracked);
  void capture(Tracked& tracked);
  void forget(Tracked& tracked);
  void schedule();
  void write_pending();

  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer tracked);
  static gboolean on_state(GtkWidget*, GdkEventWindowState*, gpointer tracked);
  static void on_hide(GtkWidget*, gpointer tracked);
  static void on_destroy(GtkWidget*, gpointer tracked);
  static gboolean on_timer(gpointer self);

  std::optional<std::filesystem::path> file_;
  std::map<GtkWindow*, std::unique_ptr<Tracked>> tracked_;
  SavedWindowStates pending_;
  guint timer_ = 0;
};

}  // namespace tessvane::framework::gtk
