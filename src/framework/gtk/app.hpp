/*
 * Declares the GTK application object: it owns the GtkApplication and the single WebKit web
 * context shared by every view. It also holds the app's facilities (opener, shortcuts, dialogs,
 * menus, notifier, deep links) and the window map keyed by label. create builds it, and run drives
 * the event loop and passes run events to the handler. Windows call back through the main-thread
 * accessors such as window_of_view, window_destroyed and page_load_finished. The window map and
 * the started threads each sit behind their own mutex, and the activation policy is atomic; the
 * plain flags are main-thread state. Several facilities are initialised from definition_ and
 * context_, so those two must stay declared above them.
 */
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/builder.hpp"
#include "framework/gtk/deep_link.hpp"
#include "framework/gtk/downloads.hpp"
#include "framework/gtk/file_dialog.hpp"
#include "framework/gtk/global_shortcut.hpp"
#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/menu.hpp"
#include "framework/gtk/navigation_filters.hpp"
#include "framework/gtk/notification.hpp"
#include "framework/gtk/opener.hpp"
#include "framework/gtk/window_state.hpp"

namespace tessvane::framework::gtk {

class WebviewWindow;

// The running application on GTK: the GtkApplication, the one web context every
// view shares, and the window map. The App operations may be called from any
// thread; everything else here runs on the main thread.
class GtkApp : public App, public RunnableApp {
 public:
  // The constructor is private, so instances come only from here, wrapped in a Result so that a
  // failure reaches the caller as an error text.
  static Result<std::unique_ptr<GtkApp>> create(AppDefinition definition, Context context);
  ~GtkApp() override;

  int run(RunEventHandler handler) override;

  Status build_window(WindowOptions options) override;
  std::shared_ptr<Window> window(const std::string& label) override;
  std::vector<std::shared_ptr<Window>> windows() override;
  Status emit(const std::string& event, const std::string& payload_json) override;
  Status run_on_main_thread(std::function<void()> task) override;
  Status after_first_page_load(std::function<void()> task) override;
  Status start_thread(std::function<void(std::stop_token)> body) override;
  Status set_activation_policy(ActivationPolicy policy) override;
  ActivationPolicy activation_policy() override { return policy_; }
  void exit(int code) override;
  Result<std::filesystem::path> download_dir() override;
  Opener& opener() override { return opener_; }
  GlobalShortcut& global_shortcut() override { return shortcuts_; }
  Dialog& dialog() override { return dialog_; }
  Status set_menu(MenuBar menu) override;
  DeepLink& deep_link() override { return deep_link_; }
  Notifier& notifier() override { return notifier_; }
  Status set_badge_count(std::uint64_t count) override;
  const StateMap& states() const override { return definition_.states; }

  // For the windows, on the main thread.
  const Context& context() const { return context_; }
  const AppDefinition& definition() const { return definition_; }
  WebKitWebContext* web_context() const { return web_context_.get(); }
  GtkApplication* application() const { return application_.get(); }
  bool automation() const { return automation_; }
  WindowStates& window_states() { return window_states_; }
  NavigationFilters& navigation_filters() { return *navigation_filters_; }
  Result<std::shared_ptr<WebviewWindow>> build_webview_window(WindowOptions options);
  std::shared_ptr<WebviewWindow> window_of_view(WebKitWebView* view);
  void window_destroyed(const std::string& label);
  void deliver_window_event(WebviewWindow& window, WindowEvent& event);
  void page_load_finished();

 private:
  GtkApp(AppDefinition definition, Context context);

  void start_up();
  void become_ready();
  void deliver_opened(std::vector<std::string> urls);
  void request_exit(int code);
  void stop_threads();
  void deliver(const RunEvent& event);
  void automation_started(WebKitAutomationSession* session);
  WebKitWebView* automation_view();

  static void on_startup(GApplication*, gpointer self);
  static gboolean on_end_signal(gpointer self);
  static void on_activate(GApplication*, gpointer self);
  static gint on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer self);
  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer self);

  AppDefinition definition_;
  Context context_;
  DesktopOpener opener_;
  // Initialised from definition_ in the member list, which works only because definition_ is
  // declared earlier; declaring it below would read an unconstructed member.
  KeybinderShortcuts shortcuts_{*this, shortcut_handler_of(definition_)};
  FileDialog dialog_{*this};
  MenuBars menus_{*this};
  DesktopNotifier notifier_;
  GObjectPtr<GtkApplication> application_;
  GObjectPtr<WebKitWebContext> web_context_;
  std::unique_ptr<Downloads> downloads_;
  std::unique_ptr<NavigationFilters> navigation_filters_;
  RunEventHandler handler_;
  bool automation_ = false;
  bool ready_ = false;
  bool exiting_ = false;
  std::optional<int> exit_code_;
  bool main_handed_ = false;
  // The first command line is this process's own; every later one is a hand-over
  // from another launch.
  bool launch_seen_ = false;
  // The facility counts as registered only when the definition lists one of kind DeepLink;
  // otherwise current fails and new URLs reach nobody.
  GtkDeepLink deep_link_{*this, std::ranges::any_of(definition_.facilities, [](const Facility& facility) {
                           return facility.kind == FacilityKind::DeepLink;
                         })};
  // Needs both definition_ and context_, which are declared above and so already constructed.
  WindowStates window_states_{window_state_file(definition_, context_)};
  unsigned automation_windows_ = 0;
  bool first_page_loaded_ = false;
  std::vector<std::function<void()>> after_first_page_load_;
  // Atomic because activation_policy reads it inline from whichever thread calls, while it may be
  // set elsewhere.
  std::atomic<ActivationPolicy> policy_{ActivationPolicy::Regular};

  // Guards windows_, which the App operations may read or change from any thread.
  std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<WebviewWindow>> windows_;

  // Last, so that even without stop_threads they are joined before any other
  // member goes.
  struct OwnThread {
    // A std::jthread requests stop and joins in its own destructor, which is what declaring these
    // last relies on.
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::mutex threads_mutex_;
  bool threads_stopped_ = false;
  std::vector<OwnThread> threads_;
};

}  // namespace tessvane::framework::gtk
