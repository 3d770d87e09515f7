#include "framework/gtk/app.hpp"

#include <glib-unix.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

#include "framework/gtk/asset_scheme.hpp"
#include "framework/gtk/badge.hpp"
#include "framework/gtk/command_line.hpp"
#include "framework/gtk/events.hpp"
#include "framework/gtk/main_thread.hpp"
#include "framework/gtk/webview_window.hpp"
#include "framework/gtk/window_icon.hpp"
#include "platform/save_gate.hpp"

namespace tessvane::framework::gtk {
namespace {

constexpr const char* automation_option = "automation";
// Names a host that the navigation filters wrongly let through, for the tests of the
// windows' own check; only a run under automation reads it.
constexpr const char* widened_filter_variable = "TESSVANE_TEST_FILTER_WIDENED_FOR";
// The signals by which the system or a terminal asks a program to end.
constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

GtkApp::GtkApp(AppDefinition definition, Context context)
    : definition_(std::move(definition)),
      context_(std::move(context)),
      notifier_(context_.configuration.product_name, context_.configuration.identifier) {}

GtkApp::~GtkApp() { stop_threads(); }

Result<std::unique_ptr<GtkApp>> GtkApp::create(AppDefinition definition, Context context) {
  if (!g_application_id_is_valid(context.configuration.identifier.c_str()))
    return fail("invalid application identifier: " + context.configuration.identifier);
  claim_main_thread();
  return std::unique_ptr<GtkApp>(new GtkApp(std::move(definition), std::move(context)));
}

int GtkApp::run(RunEventHandler handler) {
  handler_ = std::move(handler);
  auto arguments = process_arguments();
  automation_ = std::find(arguments.begin() + 1, arguments.end(), "--" + std::string(automation_option)) !=
                arguments.end();

  // The windows' class is the application's identifier, which is also the name of
  // its desktop entry: docks match a window to its entry by that class (and on
  // Wayland by the application's identifier itself).
  g_set_prgname(context_.configuration.identifier.c_str());
  // The command line, not opened files: GLib turns each argument into a GFile first,
  // which loses a file URL's host.
  application_ =
      adopt(gtk_application_new(context_.configuration.identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  auto* application = G_APPLICATION(application_.get());
  g_application_add_main_option(application, automation_option, 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE,
                                "Accept WebDriver automation", nullptr);
  g_signal_connect(application, "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), this);
  g_signal_connect(application, "command-line", G_CALLBACK(on_command_line), this);

  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // An ending signal ends the application as its Quit does, from the loop. Until
  // the run is over, a further one changes nothing.
  std::vector<guint> signal_sources;
  for (const int signal : ending_signals) signal_sources.push_back(g_unix_signal_add(signal, on_end_signal, this));
  set_loop_running(true);
  const int status = g_application_run(application, static_cast<int>(arguments.size()), argv.data());
  set_loop_running(false);
  if (ready_) deliver(RunEvent{RunEvent::Kind::Exit});
  // Nothing posted to the loop runs any more; the threads that act on this
  // application end before it does.
  stop_threads();
  for (const guint source : signal_sources) g_source_remove(source);

  std::map<std::string, std::shared_ptr<WebviewWindow>> closing;
  {
    std::lock_guard lock(windows_mutex_);
    closing.swap(windows_);
  }
  for (auto& [label, window] : closing) window->destroy();
  downloads_.reset();
  return exit_code_.value_or(status);
}

void GtkApp::start_up() {
  // GTK's start-up set the class from the program name with its first letter in
  // capitals; the entry names it as it is.
  gdk_set_program_class(context_.configuration.identifier.c_str());
  web_context_ = adopt(webkit_web_context_new());
  register_asset_scheme(web_context_.get(), context_.assets);
  downloads_ = std::make_unique<Downloads>(*this, web_context_.get());
  const char* widened = automation_ ? g_getenv(widened_filter_variable) : nullptr;
  navigation_filters_ = std::make_unique<NavigationFilters>(
      navigation_filter_folder(context_.configuration.identifier),
      widened ? std::optional<std::string>(widened) : std::nullopt);
  set_default_window_icon(context_.default_window_icon);
  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
    g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
  }
  // The application lives on without windows (its menu-bar presence does); it ends
  // only through exit.
  g_application_hold(G_APPLICATION(application_.get()));
}

void GtkApp::become_ready() {
  if (ready_ || exiting_) return;
  ready_ = true;
  if (definition_.setup) {
    if (auto status = definition_.setup(*this); !status) {
      std::fprintf(stderr, "error while running the setup hook: %s\n", status.error().c_str());
      ready_ = false;
      request_exit(1);
      return;
    }
  }
  deliver(RunEvent{RunEvent::Kind::Ready});
}

// The first command line is this process's own: its URLs are the deep-link
// facility's start-up list, which the setup hook reads, so the facility's
// listeners are not told of them again. Every later one is a hand-over.
void GtkApp::deliver_opened(std::vector<std::string> urls) {
  RunEvent event{RunEvent::Kind::Opened};
  event.urls = std::move(urls);
  const bool launch = !launch_seen_;
  launch_seen_ = true;
  if (launch) deep_link_.launched(event.urls);
  become_ready();
  if (!ready_) return;
  if (!launch) deep_link_.received(event.urls);
  if (!event.urls.empty()) deliver(event);
}

void GtkApp::deliver(const RunEvent& event) {
  if (handler_) handler_(*this, event);
}

void GtkApp::request_exit(int code) {
  if (exiting_) return;
  exiting_ = true;
  exit_code_ = code;
  if (ready_) deliver(RunEvent{RunEvent::Kind::ExitRequested});
  if (application_) g_application_quit(G_APPLICATION(application_.get()));
}

void GtkApp::exit(int code) {
  if (on_main_thread()) {
    request_exit(code);
    return;
  }
  // Once the loop has ended a posted request would never run, and nothing else
  // would end the process on its account; the saves under way finish first.
  if (!loop_alive()) {
    platform::finish_saves_before_exit();
    std::fflush(nullptr);
    std::_Exit(code);
  }
  post_to_main([this, code] { request_exit(code); });
}

Status GtkApp::build_window(WindowOptions options) {
  return call_on_main(std::function<Status()>([this, options = std::move(options)]() mutable -> Status {
    auto built = build_webview_window(std::move(options));
    if (!built) return fail(built.error());
    return {};
  }));
}

Result<std::shared_ptr<WebviewWindow>> GtkApp::build_webview_window(WindowOptions options) {
  if (!web_context_) return fail("the application is not running");
  const std::string label = options.label;
  {
    std::lock_guard lock(windows_mutex_);
    if (windows_.contains(label)) return fail("a webview with label `" + label + "` already exists");
  }
  auto window = WebviewWindow::create(*this, std::move(options));
  if (!window) return window;
  menus_.attach(**window);
  std::lock_guard lock(windows_mutex_);
  windows_.emplace(label, *window);
  return window;
}

Status GtkApp::set_menu(MenuBar menu) {
  return call_on_main(std::function<Status()>([this, menu = std::move(menu)]() mutable {
    return menus_.install(std::move(menu));
  }));
}

std::shared_ptr<Window> GtkApp::window(const std::string& label) {
  std::lock_guard lock(windows_mutex_);
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Window>> GtkApp::windows() {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::shared_ptr<Window>> all;
  for (const auto& [label, window] : windows_) all.push_back(window);
  return all;
}

std::shared_ptr<WebviewWindow> GtkApp::window_of_view(WebKitWebView* view) {
  std::lock_guard lock(windows_mutex_);
  for (const auto& [label, window] : windows_)
    if (window->view() == view) return window;
  return nullptr;
}

void GtkApp::window_destroyed(const std::string& label) {
  std::shared_ptr<WebviewWindow> window;
  bool none_left = false;
  {
    std::lock_guard lock(windows_mutex_);
    const auto it = windows_.find(label);
    if (it == windows_.end()) return;
    window = std::move(it->second);
    windows_.erase(it);
    none_left = windows_.empty();
  }
  window->destroy();
  if (none_left) request_exit(0);
}

void GtkApp::deliver_window_event(WebviewWindow& window, WindowEvent& event) {
  if (definition_.on_window_event) definition_.on_window_event(*this, window, event);
}

Status GtkApp::emit(const std::string& event, const std::string& payload_json) {
  if (!is_valid_event_name(event))
    return fail("invalid event name: only alphanumeric, '-', '/', ':' and '_' are allowed");
  if (!nlohmann::json::accept(payload_json)) return fail("the event payload is not JSON");
  if (!loop_alive()) return fail("the event loop is not running");
  post_to_main([this, script = event_dispatch_script(event, payload_json), event] {
    std::vector<std::shared_ptr<WebviewWindow>> targets;
    {
      std::lock_guard lock(windows_mutex_);
      for (const auto& [label, window] : windows_) targets.push_back(window);
    }
    for (const auto& window : targets)
      if (!window->destroyed() && window->listens(event)) window->evaluate_in_page(script);
  });
  return {};
}

Status GtkApp::run_on_main_thread(std::function<void()> task) {
  if (!loop_alive()) return fail("the event loop is not running");
  // Always a later turn of the loop, also from the main thread: the caller's own
  // state (its locks, the handler it runs in) is left behind first.
  defer_to_main(std::move(task));
  return {};
}

Status GtkApp::after_first_page_load(std::function<void()> task) {
  if (!loop_alive()) return fail("the event loop is not running");
  defer_to_main([this, task = std::move(task)]() mutable {
    if (first_page_loaded_)
      task();
    else
      after_first_page_load_.push_back(std::move(task));
  });
  return {};
}

void GtkApp::page_load_finished() {
  if (first_page_loaded_) return;
  first_page_loaded_ = true;
  // A later turn: the page's own load handlers, and its first frame, go first.
  for (auto& task : after_first_page_load_) defer_to_main(std::move(task));
  after_first_page_load_.clear();
}

Status GtkApp::start_thread(std::function<void(std::stop_token)> body) {
  std::lock_guard lock(threads_mutex_);
  if (threads_stopped_) return fail("the application has ended");
  // Threads that have returned are joined here, so that short ones (a link handed
  // over, a picked file) do not pile up over a long run.
  std::erase_if(threads_, [](const OwnThread& thread) { return thread.finished->load(); });
  auto finished = std::make_shared<std::atomic<bool>>(false);
  try {
    threads_.push_back({std::jthread([body = std::move(body), finished](std::stop_token stop) {
                          body(std::move(stop));
                          *finished = true;
                        }),
                        finished});
  } catch (const std::system_error& error) {
    return fail(std::string("cannot start a thread: ") + error.what());
  }
  return {};
}

void GtkApp::stop_threads() {
  std::vector<OwnThread> running;
  {
    std::lock_guard lock(threads_mutex_);
    threads_stopped_ = true;
    running.swap(threads_);
  }
  for (auto& own : running) own.thread.request_stop();
  // Joined outside the lock: a body that asks for a thread meanwhile is refused,
  // not blocked.
  running.clear();
}

Status GtkApp::set_activation_policy(ActivationPolicy policy) {
  policy_ = policy;
  return {};
}

Status GtkApp::set_badge_count(std::uint64_t count) {
  return send_launcher_badge(context_.configuration.identifier, count);
}

Result<std::filesystem::path> GtkApp::download_dir() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (!folder || !*folder) return fail("no Downloads folder is configured");
  return std::filesystem::path(folder);
}

void GtkApp::automation_started(WebKitAutomationSession* session) {
  ApplicationInfoPtr info = ApplicationInfoPtr::adopt(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), context_.package.package_name.c_str());
  const auto& version = context_.package.version;
  webkit_application_info_set_version(info.get(), static_cast<guint64>(version.major),
                                      static_cast<guint64>(version.minor), static_cast<guint64>(version.patch));
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), this);
}

// The session's first browsing context is the window the setup hook made; any
// further one is a window of its own on the splash page.
WebKitWebView* GtkApp::automation_view() {
  become_ready();
  {
    std::lock_guard lock(windows_mutex_);
    if (const auto main = windows_.find("main"); main != windows_.end() && !main_handed_) {
      main_handed_ = true;
      return main->second->view();
    }
  }
  WindowOptions options;
  options.label = "automation-" + std::to_string(++automation_windows_);
  options.page = "index.html";
  options.title = context_.configuration.product_name;
  auto built = build_webview_window(std::move(options));
  return built ? (*built)->view() : nullptr;
}

void GtkApp::on_startup(GApplication*, gpointer self) { static_cast<GtkApp*>(self)->start_up(); }
gboolean GtkApp::on_end_signal(gpointer self) {
  static_cast<GtkApp*>(self)->request_exit(0);
  return G_SOURCE_CONTINUE;
}
void GtkApp::on_activate(GApplication*, gpointer self) {
  auto* app = static_cast<GtkApp*>(self);
  app->launch_seen_ = true;
  app->become_ready();
}
// The launching process waits until this returns, then ends with its status.
gint GtkApp::on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer self) {
  static_cast<GtkApp*>(self)->deliver_opened(argument_urls(command_line));
  return 0;
}
void GtkApp::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  static_cast<GtkApp*>(self)->automation_started(session);
}
WebKitWebView* GtkApp::on_create_web_view(WebKitAutomationSession*, gpointer self) {
  return static_cast<GtkApp*>(self)->automation_view();
}

}  // namespace tessvane::framework::gtk
