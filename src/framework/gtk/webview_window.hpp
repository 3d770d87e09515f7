#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/builder.hpp"
#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/navigation.hpp"
#include "framework/invoke_transfer.hpp"

namespace tessvane::framework::gtk {

class GtkApp;

// One GtkWindow holding one WebKitWebView under the window's label. The Window
// operations may be called from any thread; the rest runs on the main thread.
class WebviewWindow : public Window, public std::enable_shared_from_this<WebviewWindow> {
 public:
  // Builds the window and starts loading its page; on the main thread.
  static Result<std::shared_ptr<WebviewWindow>> create(GtkApp& app, WindowOptions options);
  ~WebviewWindow() override;

  std::string label() const override { return options_.label; }
  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Result<bool> is_focused() override;
  Result<bool> is_visible() override;
  Status navigate(const std::string& url) override;
  Status eval(const std::string& script) override;

  WebKitWebView* view() const { return view_.get(); }
  GtkWindow* native_window() const { return GTK_WINDOW(window_.get()); }
  const WindowOptions& options() const { return options_; }
  // The address of the document the view shows, as recorded when its load was
  // committed: the only trustworthy answer to "who sent this message".
  const std::string& committed_uri() const { return committed_uri_; }
  // The invoke channel's transfers in progress with this window's page.
  const std::shared_ptr<Transfers>& transfers() const { return transfers_; }
  void evaluate_in_page(const std::string& script);
  // Loads an address the window's navigation handler has already allowed.
  void load_allowed(const std::string& uri);
  // Asks the navigation handler; true when the address may load in this window.
  bool navigation_allowed(const std::string& uri);
  void destroy();
  bool destroyed() const { return destroyed_; }

  void add_listener(const std::string& event, std::int64_t id) { listeners_[event].insert(id); }
  void remove_listener(const std::string& event, std::int64_t id);
  bool listens(const std::string& event) const { return listeners_.contains(event); }

 private:
  WebviewWindow(GtkApp& app, WindowOptions options);
  void connect_signals();
  // Carries out an operation on the main thread: at once there, else queued with
  // the window kept alive until it has run; only the main thread sees its outcome.
  Status act(std::function<Status(WebviewWindow&)> operation);
  void load_committed();
  void install_navigation_filter();
  // Keeps a navigation to a web address waiting until the filter is settled; true
  // when it waits.
  bool held_for_filter(WebKitPolicyDecision* decision, const std::string& uri);
  bool filter_settled() const { return filter_ == Filter::InPlace || filter_ == Filter::Missing; }
  void load_failed(WebKitLoadEvent event, const std::string& uri, const GError* error);
  void top_frame_blocked(const std::string& uri);
  void note_redirect(WebKitNavigationAction* action, const std::string& uri);
  bool decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  bool authentication_allowed(WebKitAuthenticationRequest* request) const;
  void refuse_new_view(WebKitNavigationAction* action);
  void close_requested();
  void focus_changed();
  void geometry_changed(const GdkEventConfigure* event);

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_active(GObject*, GParamSpec*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer self);
  static void on_view_close(WebKitWebView*, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static void on_unload_notice(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);

  GtkApp& app_;
  WindowOptions options_;
  GObjectPtr<WebKitUserContentManager> content_manager_;
  GObjectPtr<GtkWidget> window_;
  GObjectPtr<WebKitWebView> view_;
  std::string committed_uri_;
  std::shared_ptr<Transfers> transfers_ = std::make_shared<Transfers>();
  std::optional<std::string> allowed_load_;
  // The content filter that blocks the top frame's web documents of other hosts is
  // in the view's content manager; when it could not be compiled, those are refused
  // only at their answer, where every answer is decided in any case. Until either is
  // known, navigations to web addresses of other hosts wait, unless the application
  // itself asked for them.
  enum class Filter { NotAsked, Asked, InPlace, Missing };
  Filter filter_ = Filter::NotAsked;
  std::vector<GObjectPtr<WebKitPolicyDecision>> held_navigations_;
  // The address the top frame's current load was last redirected to: a blocked
  // redirect is reported under the address it left.
  std::optional<std::string> top_redirect_;
  // The page announced that its document is about to go: a close that follows is
  // the page's own window.close().
  bool page_closing_ = false;
  std::map<std::string, std::set<std::int64_t>> listeners_;
  bool destroyed_ = false;
  std::optional<std::pair<int, int>> position_, size_;
};

}  // namespace tessvane::framework::gtk
