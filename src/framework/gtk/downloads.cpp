/*
 * Takes over WebKit downloads for windows whose options carry an on_download handler. The
 * context's download-started signal records each such download in active_ with its window and URL,
 * and connects that download's own signals. decide-destination asks the window's requested
 * callback for a path or cancels; failed stores the error text; finished removes the entry and
 * reports the outcome. Every signal carries this object as its data, so the destructor can
 * disconnect them by data.
 */
#include "framework/gtk/downloads.hpp"

#include "framework/gtk/app.hpp"
#include "framework/gtk/webview_window.hpp"

namespace tessvane::framework::gtk {

Downloads::Downloads(GtkApp& app, WebKitWebContext* context) : app_(app), context_(context) {
  g_signal_connect(context_, "download-started", G_CALLBACK(on_started), this);
}

Downloads::~Downloads() {
  g_signal_handlers_disconnect_by_data(context_, this);
  for (auto& [download, active] : active_) g_signal_handlers_disconnect_by_data(download, this);
}

void Downloads::started(WebKitDownload* download) {
  auto window = app_.window_of_view(webkit_download_get_web_view(download));
  // Windows without download handlers keep WebKit's own behaviour.
  if (!window || !window->options().on_download) return;
  auto* request = webkit_download_get_request(download);
  // The download is retained so its pointer key stays valid while listed; the window is held
  // weakly, so a closed window later shows up as gone.
  active_[download] = Active{retain(download), window, request ? webkit_uri_request_get_uri(request) : ""};
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), this);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), this);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), this);
}

bool Downloads::decide_destination(WebKitDownload* download, const char* suggested_name) {
  const auto it = active_.find(download);
  // Returning false lets other handlers and WebKit's default choose the destination.
  if (it == active_.end()) return false;
  auto window = it->second.window.lock();
  if (!window || !window->options().on_download->requested) return false;

  const std::filesystem::path name = suggested_name && *suggested_name ? suggested_name : "download";
  const auto folder = app_.download_dir();
  // A suggested name of ../x.zip keeps only x.zip, placed in the download folder when one is
  // found, else left relative and later made absolute against the working folder.
  DownloadRequested requested{it->second.url, folder ? *folder / name.filename() : name.filename()};
  if (!window->options().on_download->requested(*window, requested)) {
    // Disconnecting before the cancel keeps any failed or finished signal it emits away from this
    // object.
    g_signal_handlers_disconnect_by_data(download, this);
    active_.erase(it);
    webkit_download_cancel(download);
    return true;
  }
  const auto destination = std::filesystem::absolute(requested.destination);
  GTextPtr uri = GTextPtr::adopt(g_filename_to_uri(destination.c_str(), nullptr, nullptr));
  // If the path cannot form a URI, no destination is set.
  if (uri) webkit_download_set_destination(download, uri.get());
  return true;
}

void Downloads::finished(WebKitDownload* download) {
  const auto it = active_.find(download);
  if (it == active_.end()) return;
  Active active = std::move(it->second);
  active_.erase(it);
  g_signal_handlers_disconnect_by_data(download, this);
  auto window = active.window.lock();
  if (!window || !window->options().on_download->finished) return;

  // Success is the inverse of the failed flag that on_failed set earlier; the path is filled in
  // below when WebKit reports a destination.
  DownloadFinished outcome{active.url, std::nullopt, !active.failed, active.failure};
  if (const char* destination = webkit_download_get_destination(download)) {
    GTextPtr path = GTextPtr::adopt(g_filename_from_uri(destination, nullptr, nullptr));
    if (path) outcome.path = std::filesystem::path(path.get());
  }
  window->options().on_download->finished(*window, outcome);
}

void Downloads::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  static_cast<Downloads*>(self)->started(download);
}
gboolean Downloads::on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer self) {
  return static_cast<Downloads*>(self)->decide_destination(download, suggested_name);
}
void Downloads::on_failed(WebKitDownload* download, GError* error, gpointer self) {
  auto& active = static_cast<Downloads*>(self)->active_;
  if (const auto it = active.find(download); it != active.end()) {
    it->second.failed = true;
    it->second.failure = error && error->message ? error->message : "unknown error";
  }
}
void Downloads::on_finished(WebKitDownload* download, gpointer self) {
  static_cast<Downloads*>(self)->finished(download);
}

}  // namespace tessvane::framework::gtk
