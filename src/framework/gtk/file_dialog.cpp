#include "framework/gtk/file_dialog.hpp"

#include <gtk/gtk.h>

#include <memory>

#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/main_thread.hpp"

namespace tessvane::framework::gtk {
namespace {

// The answer goes to a thread of its own, so that a callback that waits on the main
// thread (a window query, a new window) cannot block the loop that answers it. The
// application's own thread: the callback may use the application, which joins the
// thread before it goes. Once the run has ended there is no loop left to block.
void answer_on_thread(App& app, PickedFile done, std::optional<std::filesystem::path> picked) {
  if (!app.start_thread([done, picked](std::stop_token) { done(picked); })) done(picked);
}

struct OpenPanel {
  App& app;
  PickedFile done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<OpenPanel> panel(static_cast<OpenPanel*>(data));
  std::optional<std::filesystem::path> picked;
  if (response == GTK_RESPONSE_ACCEPT) {
    GObjectPtr<GFile> file = adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)));
    GTextPtr path = GTextPtr::adopt(file ? g_file_get_path(file.get()) : nullptr);
    if (path) picked = std::filesystem::path(path.get());
  }
  // The dialog still runs its own code after this signal; it is let go afterwards.
  defer_to_main([dialog] { g_object_unref(dialog); });
  answer_on_thread(panel->app, std::move(panel->done), std::move(picked));
}

}  // namespace

void FileDialog::pick_file(PickedFile done) {
  if (!loop_alive()) {
    answer_on_thread(app_, std::move(done), std::nullopt);
    return;
  }
  // Shown on a later turn of the loop: the caller may be a menu item's handler,
  // inside the menu's own event handling.
  defer_to_main([this, done = std::move(done)]() mutable {
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), FALSE);
    auto* panel = new OpenPanel{app_, std::move(done)};
    g_signal_connect(chooser, "response", G_CALLBACK(on_response), panel);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  });
}

}  // namespace tessvane::framework::gtk
