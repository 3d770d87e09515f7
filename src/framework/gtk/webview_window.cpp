#include "framework/gtk/webview_window.hpp"

#include <cstdio>

#include "framework/asset_protocol.hpp"
#include "framework/gtk/app.hpp"
#include "framework/gtk/background.hpp"
#include "framework/gtk/file_drop.hpp"
#include "framework/gtk/invoke_channel.hpp"
#include "framework/gtk/load_trace.hpp"
#include "framework/gtk/main_thread.hpp"
#include "framework/gtk/navigation.hpp"
#include "framework/gtk/navigation_filters.hpp"
#include "framework/gtk/unload_watch.hpp"
#include "framework/gtk/view_settings.hpp"

namespace tessvane::framework::gtk {
namespace {

template <class T>
GObjectPtr<T> sink(gpointer object) {
  return GObjectPtr<T>::adopt(static_cast<T*>(g_object_ref_sink(object)));
}

bool is_download(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return true;
  auto* headers = webkit_uri_response_get_http_headers(webkit_response_policy_decision_get_response(decision));
  const char* disposition = headers ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  return disposition && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

// WebKit's code for a load that a content filter blocked; its error enumeration
// does not name it.
constexpr int content_blocked_code = 104;

bool content_blocked(const GError* error) {
  return error->domain == WEBKIT_POLICY_ERROR && error->code == content_blocked_code;
}

// Failures that follow a decision already taken: a navigation refused at its answer,
// turned into a download, or given up for another one. An address the view cannot
// show (another scheme's link) is none of them: it still goes to the handler.
bool decided_failure(const GError* error) {
  return g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
         error->domain == WEBKIT_DOWNLOAD_ERROR || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
}

// A host as the URL parser gives it (an IPv6 address in brackets) and as a security
// origin gives it (without them) name the same host.
bool same_host(std::string_view parsed, std::string_view origin_host) {
  const auto unbracketed = [](std::string_view host) {
    return host.size() > 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2) : host;
  };
  return unbracketed(parsed) == unbracketed(origin_host);
}

}  // namespace

WebviewWindow::WebviewWindow(GtkApp& app, WindowOptions options) : app_(app), options_(std::move(options)) {}

WebviewWindow::~WebviewWindow() { destroy(); }

Result<std::shared_ptr<WebviewWindow>> WebviewWindow::create(GtkApp& app, WindowOptions options) {
  // The last reference may be dropped on any thread, and inside one of the window's
  // own signal handlers: the widgets are released on a later turn of the main loop.
  std::shared_ptr<WebviewWindow> window(new WebviewWindow(app, std::move(options)),
                                        [](WebviewWindow* w) { defer_to_main([w] { delete w; }); });
  auto& w = *window;
  w.content_manager_ = adopt(webkit_user_content_manager_new());
  install_invoke_channel(w.content_manager_.get(), app.context().page_scripts);
  install_unload_watch(w.content_manager_.get());
  w.view_ = sink<WebKitWebView>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context(),
                                             "user-content-manager", w.content_manager_.get(),
                                             "is-controlled-by-automation", app.automation() ? TRUE : FALSE,
                                             nullptr));
  apply_view_settings(w.view_.get());
  w.window_ = retain(gtk_application_window_new(app.application()));
  auto* native = GTK_WINDOW(w.window_.get());
  gtk_window_set_title(native, w.options_.title.c_str());
  gtk_window_set_default_size(native, static_cast<int>(w.options_.inner_width),
                              static_cast<int>(w.options_.inner_height));
  auto* layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(layout), GTK_WIDGET(w.view_.get()), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(native), layout);
  if (w.options_.background) paint_before_page(native, w.view_.get(), *w.options_.background);
  w.connect_signals();
  install_file_drop(window);

  app.window_states().attach(native, w.options_.label);

  w.load_allowed(std::string(asset_origin) + "/" + w.options_.page);
  gtk_widget_show_all(w.window_.get());
  return window;
}

void WebviewWindow::connect_signals() {
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_.get(), "notify::is-active", G_CALLBACK(on_active), this);
  g_signal_connect(window_.get(), "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_.get(), "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_.get(), "authenticate", G_CALLBACK(on_authenticate), this);
  g_signal_connect(view_.get(), "close", G_CALLBACK(on_view_close), this);
  const std::string detailed = std::string("script-message-with-reply-received::") + channel_handler;
  g_signal_connect(content_manager_.get(), detailed.c_str(), G_CALLBACK(on_script_message), this);
  const std::string watch = std::string("script-message-received::") + unload_watch_handler;
  g_signal_connect(content_manager_.get(), watch.c_str(), G_CALLBACK(on_unload_notice), this);
}

void WebviewWindow::install_navigation_filter() {
  // A window without a navigation rule keeps every navigation.
  if (filter_ != Filter::NotAsked || !options_.on_navigation) return;
  filter_ = Filter::Asked;
  app_.navigation_filters().request(options_.web_host, [weak = weak_from_this()](WebKitUserContentFilter* filter) {
    const auto window = weak.lock();
    if (!window || window->destroyed_) return;
    if (filter) webkit_user_content_manager_add_filter(window->content_manager_.get(), filter);
    window->filter_ = filter ? Filter::InPlace : Filter::Missing;
    for (auto& decision : std::exchange(window->held_navigations_, {})) webkit_policy_decision_use(decision.get());
  });
}

bool WebviewWindow::held_for_filter(WebKitPolicyDecision* decision, const std::string& uri) {
  // The application's own load has been allowed already, and the filter never blocks
  // the window's web host; any other web address would reach its host before the
  // filter could refuse it.
  if (filter_settled() || !options_.on_navigation || !is_web_address(uri) || allowed_load_ == uri) return false;
  const auto url = platform::url::parse(uri);
  if (url && options_.web_host && url->host == options_.web_host) return false;
  install_navigation_filter();
  if (filter_settled()) return false;
  held_navigations_.push_back(retain(decision));
  return true;
}

void WebviewWindow::destroy() {
  if (destroyed_ || !window_) return;
  destroyed_ = true;
  for (auto& decision : std::exchange(held_navigations_, {})) webkit_policy_decision_ignore(decision.get());
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
  gtk_widget_destroy(window_.get());
}

Status WebviewWindow::act(std::function<Status(WebviewWindow&)> operation) {
  if (on_main_thread()) return destroyed_ ? fail("window destroyed") : operation(*this);
  if (!loop_alive()) return fail("the event loop is not running");
  post_to_main([self = shared_from_this(), operation = std::move(operation)] {
    if (!self->destroyed_) (void)operation(*self);
  });
  return {};
}

Status WebviewWindow::show() {
  return act([](WebviewWindow& w) -> Status {
    gtk_widget_show(w.window_.get());
    return {};
  });
}

Status WebviewWindow::hide() {
  return act([](WebviewWindow& w) -> Status {
    gtk_widget_hide(w.window_.get());
    return {};
  });
}

Status WebviewWindow::set_focus() {
  return act([](WebviewWindow& w) -> Status {
    gtk_window_present(GTK_WINDOW(w.window_.get()));
    return {};
  });
}

Result<bool> WebviewWindow::is_focused() {
  return call_on_main(std::function<Result<bool>()>([this]() -> Result<bool> {
    if (destroyed_) return fail("window destroyed");
    return gtk_window_is_active(GTK_WINDOW(window_.get())) != FALSE;
  }));
}

Result<bool> WebviewWindow::is_visible() {
  return call_on_main(std::function<Result<bool>()>([this]() -> Result<bool> {
    if (destroyed_) return fail("window destroyed");
    return gtk_widget_get_visible(window_.get()) != FALSE;
  }));
}

Status WebviewWindow::navigate(const std::string& url) {
  return act([url](WebviewWindow& w) -> Status {
    if (w.navigation_allowed(url)) w.load_allowed(url);
    return {};
  });
}

Status WebviewWindow::eval(const std::string& script) {
  return act([script](WebviewWindow& w) -> Status {
    w.evaluate_in_page(script);
    return {};
  });
}

void WebviewWindow::evaluate_in_page(const std::string& script) {
  // A function keeps the snippet's top-level declarations from outliving the call.
  const std::string wrapped = "(function () {\n" + script + "\n})();";
  webkit_web_view_evaluate_javascript(view_.get(), wrapped.c_str(), static_cast<gssize>(wrapped.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebviewWindow::load_allowed(const std::string& uri) {
  allowed_load_ = uri;
  webkit_web_view_load_uri(view_.get(), uri.c_str());
}

bool WebviewWindow::navigation_allowed(const std::string& uri) {
  if (!options_.on_navigation) return true;
  const auto url = platform::url::parse(uri);
  return url && options_.on_navigation(*url);
}

void WebviewWindow::remove_listener(const std::string& event, std::int64_t id) {
  const auto it = listeners_.find(event);
  if (it == listeners_.end()) return;
  it->second.erase(id);
  if (it->second.empty()) listeners_.erase(it);
}

void WebviewWindow::load_committed() {
  const char* uri = webkit_web_view_get_uri(view_.get());
  committed_uri_ = uri ? uri : "";
  // A new document has none of the old one's listeners, links, forms or transfers.
  transfers_->begin_document(committed_uri_);
  listeners_.clear();
  page_closing_ = false;
  top_redirect_.reset();
}

void WebviewWindow::load_failed(WebKitLoadEvent event, const std::string& uri, const GError* error) {
  const bool native_load = allowed_load_ == uri;
  if (event == WEBKIT_LOAD_STARTED) allowed_load_.reset();
  if (content_blocked(error)) {
    top_frame_blocked(uri);
    return;
  }
  // A navigation that never got an answer has not been put to the handler yet: a
  // refused address still goes where the handler sends it.
  if (event == WEBKIT_LOAD_STARTED && !native_load && !decided_failure(error)) (void)navigation_allowed(uri);
}

void WebviewWindow::top_frame_blocked(const std::string& uri) {
  const auto redirect = std::exchange(top_redirect_, std::nullopt);
  // A blocked address the handler keeps in the window is one that was redirected:
  // the page asked for the redirect's target.
  if (navigation_allowed(uri) && redirect) (void)navigation_allowed(*redirect);
}

void WebviewWindow::note_redirect(WebKitNavigationAction* action, const std::string& uri) {
  auto* headers = webkit_uri_request_get_http_headers(webkit_navigation_action_get_request(action));
  const char* dest = headers ? soup_message_headers_get_one(headers, "Sec-Fetch-Dest") : nullptr;
  const char* shown = webkit_web_view_get_uri(view_.get());
  if (top_frame_redirect(dest ? std::optional<std::string_view>(dest) : std::nullopt, shown && uri == shown))
    top_redirect_ = uri;
}

bool WebviewWindow::decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (webkit_navigation_action_is_redirect(action)) note_redirect(action, uri);
      const auto type = webkit_navigation_action_get_navigation_type(action);
      const bool link_or_form =
          type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED;
      switch (navigation_stage(uri, link_or_form, webkit_navigation_action_is_user_gesture(action))) {
        case NavigationStage::Load:
          return held_for_filter(decision, uri);
        case NavigationStage::AskNow:
          if (navigation_allowed(uri)) return false;
          break;
        case NavigationStage::Refuse:
          break;
      }
      webkit_policy_decision_ignore(decision);
      return true;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return false;
      const std::string uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      const bool native_load = allowed_load_ == uri;
      allowed_load_.reset();
      // The filter keeps a web address the handler refuses from ever being sent; the
      // handler still decides every answer, so that a filter that lets too much
      // through never shows another host. An answer it refuses while the filter is
      // in place is the filter's fault, and is said so.
      if (!native_load && !navigation_allowed(uri)) {
        if (filter_ == Filter::InPlace && is_web_address(uri))
          std::fprintf(stderr, "navigation: the filter let %s through\n", uri.c_str());
        webkit_policy_decision_ignore(decision);
        return true;
      }
      // WebKitGTK's default is to drop an answer it cannot show; the user asked for
      // it, so it becomes a download.
      if (is_download(response)) {
        webkit_policy_decision_download(decision);
        return true;
      }
      return false;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // Let it through to "create", where the address is handled without a new view.
      return false;
  }
  return false;
}

bool WebviewWindow::authentication_allowed(WebKitAuthenticationRequest* request) const {
  // The user's own proxy, and a window without a navigation rule, keep WebKit's way.
  if (webkit_authentication_request_is_for_proxy(request) || !options_.on_navigation) return true;
  if (!options_.web_host) return false;
  auto* origin = webkit_authentication_request_get_security_origin(request);
  const char* host = origin ? webkit_security_origin_get_host(origin) : nullptr;
  const bool allowed = host && same_host(*options_.web_host, host);
  if (origin) webkit_security_origin_unref(origin);
  return allowed;
}

void WebviewWindow::refuse_new_view(WebKitNavigationAction* action) {
  auto* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (!uri || !*uri || std::string_view(uri) == "about:blank") return;
  const std::string address = uri;
  // The window's own rule decides; an embedded page (the splash page, the editor with
  // its unsaved work) is never replaced by a pop-up.
  if (navigation_allowed(address) && !is_local_page(committed_uri_)) load_allowed(address);
}

void WebviewWindow::close_requested() {
  WindowEvent event{WindowEvent::Kind::CloseRequested};
  app_.deliver_window_event(*this, event);
  if (!event.close_prevented) app_.window_destroyed(options_.label);
}

void WebviewWindow::focus_changed() {
  WindowEvent event{gtk_window_is_active(GTK_WINDOW(window_.get())) ? WindowEvent::Kind::Focused
                                                                    : WindowEvent::Kind::Unfocused};
  app_.deliver_window_event(*this, event);
}

void WebviewWindow::geometry_changed(const GdkEventConfigure* configure) {
  const std::pair position{configure->x, configure->y}, size{configure->width, configure->height};
  if (position_ && *position_ != position) {
    WindowEvent moved{WindowEvent::Kind::Moved};
    app_.deliver_window_event(*this, moved);
  }
  if (size_ && *size_ != size) {
    WindowEvent resized{WindowEvent::Kind::Resized};
    app_.deliver_window_event(*this, resized);
  }
  position_ = position;
  size_ = size;
}

gboolean WebviewWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<WebviewWindow*>(self)->close_requested();
  return TRUE;
}
void WebviewWindow::on_active(GObject*, GParamSpec*, gpointer self) {
  static_cast<WebviewWindow*>(self)->focus_changed();
}
gboolean WebviewWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  static_cast<WebviewWindow*>(self)->geometry_changed(event);
  return FALSE;
}
void WebviewWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  // The document is being left, not closed.
  if (event == WEBKIT_LOAD_STARTED) {
    static_cast<WebviewWindow*>(self)->page_closing_ = false;
    static_cast<WebviewWindow*>(self)->top_redirect_.reset();
  }
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<WebviewWindow*>(self)->load_committed();
  if (event == WEBKIT_LOAD_FINISHED) {
    const char* uri = webkit_web_view_get_uri(view);
    trace_load_finished(uri ? uri : "");
    // Asked for once the window's own embedded page is on screen, so that its start
    // does not wait on it; until the filter is settled, navigations to other hosts wait.
    static_cast<WebviewWindow*>(self)->install_navigation_filter();
    static_cast<WebviewWindow*>(self)->app_.page_load_finished();
  }
}
gboolean WebviewWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer self) {
  return static_cast<WebviewWindow*>(self)->decide_policy(decision, type);
}
GtkWidget* WebviewWindow::on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // A view created here would share this page's message handler (a related view):
  // no new view is ever made, the address goes through this window's handler.
  static_cast<WebviewWindow*>(self)->refuse_new_view(action);
  return nullptr;
}
gboolean WebviewWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error,
                                       gpointer self) {
  static_cast<WebviewWindow*>(self)->load_failed(event, uri ? uri : "", error);
  // The window stays on the page it shows: no error page, no blank window.
  return TRUE;
}
void WebviewWindow::on_view_close(WebKitWebView*, gpointer self) {
  auto* window = static_cast<WebviewWindow*>(self);
  // A page's own window.close() is announced (beforeunload) before it arrives and is
  // a close request like the close button's; only an automation session, which
  // closes without asking the page, really closes a window.
  if (window->page_closing_ || !window->app_.automation())
    window->close_requested();
  else
    window->app_.window_destroyed(window->options_.label);
}
void WebviewWindow::on_unload_notice(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
  static_cast<WebviewWindow*>(self)->page_closing_ = true;
}
gboolean WebviewWindow::on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer self) {
  if (static_cast<WebviewWindow*>(self)->authentication_allowed(request)) return FALSE;
  // Another host's sign-in is never shown: what the user typed would go to it. The
  // load goes on without credentials, so its answer is decided like any other.
  webkit_authentication_request_authenticate(request, nullptr);
  return TRUE;
}
gboolean WebviewWindow::on_script_message(WebKitUserContentManager*, JSCValue* message,
                                          WebKitScriptMessageReply* reply, gpointer self) {
  auto* window = static_cast<WebviewWindow*>(self);
  handle_channel_message(window->app_, *window, message, reply);
  return TRUE;
}

}  // namespace tessvane::framework::gtk
