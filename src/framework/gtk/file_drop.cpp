#include "framework/gtk/file_drop.hpp"

#include <optional>
#include <string>
#include <vector>

#include "framework/drop_paths.hpp"
#include "framework/gtk/events.hpp"
#include "framework/gtk/invoke_channel.hpp"
#include "framework/gtk/webview_window.hpp"

namespace tessvane::framework::gtk {
namespace {

// What is known of the drag over the view. The view fetches the drag's data itself
// while the pointer moves over it; the uri-list seen then decides the drop.
struct FileDrop {
  std::weak_ptr<WebviewWindow> window;
  GObjectPtr<GdkDragContext> context;
  std::optional<std::vector<std::string>> paths;
  bool awaiting_drop_data = false;
};

GdkAtom uri_list_target() { return gdk_atom_intern_static_string("text/uri-list"); }

bool offers_uri_list(GdkDragContext* context) {
  for (GList* item = gdk_drag_context_list_targets(context); item; item = item->next)
    if (GDK_POINTER_TO_ATOM(item->data) == uri_list_target()) return true;
  return false;
}

// The targets from which the view takes an address to load.
bool offers_link(GdkDragContext* context) {
  static const GdkAtom link_targets[] = {uri_list_target(), gdk_atom_intern_static_string("_NETSCAPE_URL"),
                                         gdk_atom_intern_static_string("text/x-moz-url")};
  for (GList* item = gdk_drag_context_list_targets(context); item; item = item->next)
    for (const GdkAtom target : link_targets)
      if (GDK_POINTER_TO_ATOM(item->data) == target) return true;
  return false;
}

// An embedded page (the splash page, the editor with its unsaved work) is never
// replaced by a dropped address; a web page's window decides it like any navigation.
bool keeps_its_page(const FileDrop& drop) {
  const auto window = drop.window.lock();
  return window && is_local_page(window->committed_uri());
}

bool has_files(const FileDrop& drop, GdkDragContext* context) {
  return drop.context.get() == context && drop.paths && !drop.paths->empty();
}

void deliver(const FileDrop& drop) {
  const auto window = drop.window.lock();
  if (!window || window->destroyed() || !window->listens(file_drop_event)) return;
  window->evaluate_in_page(event_dispatch_script(file_drop_event, drop_event_payload(*drop.paths)));
}

gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer data) {
  if (!has_files(*static_cast<FileDrop*>(data), context)) return FALSE;
  // The files go to the page whatever its document would do with them; they are
  // only read, so a copy is asked for where the source allows one.
  const bool copy = (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) != 0;
  gdk_drag_status(context, copy ? GDK_ACTION_COPY : gdk_drag_context_get_suggested_action(context), time);
  return TRUE;
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer data) {
  auto& drop = *static_cast<FileDrop*>(data);
  if (!offers_uri_list(context)) {
    if (!offers_link(context) || !keeps_its_page(drop)) return FALSE;
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  if (drop.context.get() == context) {
    const bool files = has_files(drop, context);
    if (!files && !keeps_its_page(drop)) return FALSE;
    if (files) deliver(drop);
    gtk_drag_finish(context, files, FALSE, time);
    return TRUE;
  }
  // The view has not fetched the list yet: it is fetched here, and the drop decided
  // when it arrives, so that a file never reaches the view's own drop handling.
  drop.context = retain(context);
  drop.paths.reset();
  drop.awaiting_drop_data = true;
  gtk_drag_get_data(widget, context, uri_list_target(), time);
  return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                           guint, guint time, gpointer data) {
  auto& drop = *static_cast<FileDrop*>(data);
  if (gtk_selection_data_get_target(selection) != uri_list_target()) return;
  if (drop.context.get() != context) {
    drop.context = retain(context);
    drop.awaiting_drop_data = false;
  }
  const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(selection));
  const gint length = gtk_selection_data_get_length(selection);
  drop.paths = dropped_file_paths(bytes && length > 0 ? std::string_view(bytes, static_cast<std::size_t>(length))
                                                     : std::string_view());
  if (!drop.awaiting_drop_data) return;
  drop.awaiting_drop_data = false;
  const bool files = !drop.paths->empty();
  if (files) deliver(drop);
  gtk_drag_finish(context, files, FALSE, time);
  g_signal_stop_emission_by_name(widget, "drag-data-received");
}

}  // namespace

void install_file_drop(const std::shared_ptr<WebviewWindow>& window) {
  auto* view = GTK_WIDGET(window->view());
  auto* drop = new FileDrop{window, {}, std::nullopt, false};
  // The handlers run before the view's own, which come last in each emission.
  g_object_set_data_full(G_OBJECT(view), "tessvane-file-drop", drop,
                         [](gpointer data) { delete static_cast<FileDrop*>(data); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), drop);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), drop);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), drop);
}

}  // namespace tessvane::framework::gtk
