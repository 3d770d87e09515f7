#pragma once
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "framework/gtk/gobject_ptr.hpp"

namespace tessvane::framework::gtk {

class GtkApp;
class WebviewWindow;

// Carries each download of the web context to the handlers of the window that
// started it: the destination is proposed in the Downloads folder and the handler
// may change it or refuse the download; the end is reported once.
class Downloads {
 public:
  Downloads(GtkApp& app, WebKitWebContext* context);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

 private:
  struct Active {
    GObjectPtr<WebKitDownload> download;
    std::weak_ptr<WebviewWindow> window;
    std::string url;
    bool failed = false;
    std::string failure;
  };

  void started(WebKitDownload* download);
  bool decide_destination(WebKitDownload* download, const char* suggested_name);
  void finished(WebKitDownload* download);

  static void on_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_name, gpointer self);
  static void on_failed(WebKitDownload* download, GError* error, gpointer self);
  static void on_finished(WebKitDownload* download, gpointer self);

  GtkApp& app_;
  WebKitWebContext* context_;
  std::map<WebKitDownload*, Active> active_;
};

}  // namespace tessvane::framework::gtk
