#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app.hpp"
#include "framework/builder.hpp"
#include "framework/fake/fake_deep_link.hpp"

namespace tessvane::framework::fake {

// An in-memory application for unit tests: records what was asked of it and lets a
// test decide what queries answer and fire events.
class FakeWindow : public Window {
 public:
  explicit FakeWindow(WindowOptions options) : options_(std::move(options)) {}

  std::string label() const override { return options_.label; }
  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Result<bool> is_focused() override;
  Result<bool> is_visible() override;
  Status navigate(const std::string& url) override;
  Status eval(const std::string& script) override;

  const WindowOptions& options() const { return options_; }
  std::vector<std::string> calls() const;  // "show", "hide", "focus", "navigate <url>", "eval <js>"

  bool visible = false;
  bool focused = false;
  bool fail_queries = false;

 private:
  WindowOptions options_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

class FakeOpener : public Opener {
 public:
  Status open_url(const std::string& url) override;
  Status reveal(const std::filesystem::path& file) override;
  std::vector<std::string> opened, revealed;
};

// Records every notification; safe from any thread, as the tray raises them.
class FakeNotifier : public Notifier {
 public:
  Status notify(const std::string& title, const std::string& body) override;
  std::vector<std::pair<std::string, std::string>> shown() const;  // title, body

  // Throws instead, for callers that must outlive a facility that breaks.
  std::atomic<bool> throws{false};

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> shown_;
};

// Records each registration; a text listed in `refuse` fails with its error.
class FakeGlobalShortcut : public GlobalShortcut {
 public:
  Status register_shortcut(const std::string& text) override;
  std::map<std::string, std::string> refuse;
  std::vector<std::string> attempted, registered;
};

// Keeps each callback until the test answers the panel.
class FakeDialog : public Dialog {
 public:
  void pick_file(PickedFile done) override;
  // Answers the oldest open panel; false when none is open.
  bool answer(std::optional<std::filesystem::path> picked);
  std::vector<PickedFile> open_panels;
};

class FakeApp : public App {
 public:
  explicit FakeApp(StateMap states = {}) : states_(std::move(states)) {}
  // Like the real application, it does not go before its threads have ended.
  ~FakeApp() override { stop_threads(); }

  Status build_window(WindowOptions options) override;
  std::shared_ptr<Window> window(const std::string& label) override;
  std::vector<std::shared_ptr<Window>> windows() override;
  Status emit(const std::string& event, const std::string& payload_json) override;
  Status run_on_main_thread(std::function<void()> task) override;
  Status after_first_page_load(std::function<void()> task) override;
  Status start_thread(std::function<void(std::stop_token)> body) override;
  Status set_activation_policy(ActivationPolicy policy) override;
  ActivationPolicy activation_policy() override { return policy_; }
  void exit(int code) override { exit_code = code; }
  Result<std::filesystem::path> download_dir() override;
  Opener& opener() override { return opener_; }
  DeepLink& deep_link() override { return deep_link_; }
  GlobalShortcut& global_shortcut() override { return shortcuts_; }
  Dialog& dialog() override { return dialog_; }
  Status set_menu(MenuBar menu) override;
  Notifier& notifier() override { return notifier_; }
  Status set_badge_count(std::uint64_t count) override;
  const StateMap& states() const override { return states_; }

  std::shared_ptr<FakeWindow> fake_window(const std::string& label);
  // Runs the tasks posted to the "main thread" so far.
  void run_posted();
  // The first page has loaded: runs the tasks that waited for it, and any asked for
  // later at once.
  void finish_first_page_load();
  // The end of the run: asks every started thread to stop and waits for each.
  void stop_threads();

  // Takes the hooks a builder gathered, so that tests can fire events at them.
  void install_hooks(const AppDefinition& definition);
  // A close request on the window through the window-event handler; true when the
  // handler prevented the close.
  bool request_close(const std::string& label);
  void press_shortcut(const std::string& shortcut, ShortcutState state = ShortcutState::Pressed);
  void choose_menu_item(const std::string& id);

  std::optional<std::string> fail_next_build;
  std::optional<std::filesystem::path> downloads;
  std::vector<std::pair<std::string, std::string>> emitted;
  std::vector<ActivationPolicy> policies;
  std::optional<int> exit_code;
  FakeOpener opener_;
  FakeDeepLink deep_link_;
  FakeGlobalShortcut shortcuts_;
  FakeDialog dialog_;
  std::optional<MenuBar> menu;
  std::optional<std::string> fail_set_menu;
  WindowEventHandler on_window_event;
  MenuEventHandler on_menu_event;
  ShortcutHandler on_shortcut;
  FakeNotifier notifier_;
  std::vector<std::uint64_t> badge_counts;

 private:
  StateMap states_;
  ActivationPolicy policy_ = ActivationPolicy::Regular;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<FakeWindow>> windows_;
  std::vector<std::function<void()>> posted_;
  bool first_page_loaded_ = false;
  std::vector<std::function<void()>> after_first_page_load_;
  std::mutex threads_mutex_;
  std::vector<std::jthread> threads_;
};

// Records one answer; `wait` blocks until the call is answered, and throws when no
// answer comes within `bound`, so that a lost answer fails its test instead of hanging it.
class FakeResponder : public Responder {
 public:
  void resolve(std::string json) override;
  void reject(std::string json) override;
  struct Answer {
    bool resolved;
    std::string json;
  };
  Answer wait(std::chrono::milliseconds bound = std::chrono::seconds(30));
  std::optional<Answer> answer() const;
  int answers() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::optional<Answer> answer_;
  int count_ = 0;
};

InvokeCall make_call(std::string command, nlohmann::json payload, std::string window = "main");

// A backend that builds nothing: it keeps the definition and context it was given.
struct RecordingBackend {
  std::shared_ptr<std::optional<AppDefinition>> definition = std::make_shared<std::optional<AppDefinition>>();
  BackendFactory factory();
};

}  // namespace tessvane::framework::fake
