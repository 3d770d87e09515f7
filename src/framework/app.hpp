#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "framework/notification.hpp"
#include "framework/deep_link.hpp"
#include "framework/dialog.hpp"
#include "framework/global_shortcut.hpp"
#include "framework/menu.hpp"
#include "framework/state_map.hpp"
#include "framework/status.hpp"
#include "framework/window.hpp"

namespace tessvane::framework {

// Regular: the application shows in the task bar and its menu; accessory: it does
// not while none of its windows is visible.
enum class ActivationPolicy { Regular, Accessory };

class Opener {
 public:
  virtual ~Opener() = default;
  // Opens a URL with the system's default handler for its scheme.
  virtual Status open_url(const std::string& url) = 0;
  // Shows a file selected in its folder in the file manager.
  virtual Status reveal(const std::filesystem::path& file) = 0;
};

// The running application as hooks and handlers see it. Safe from any thread.
class App {
 public:
  virtual ~App() = default;

  virtual Status build_window(WindowOptions options) = 0;
  virtual std::shared_ptr<Window> window(const std::string& label) = 0;
  // The window set: every webview window, in no defined order.
  virtual std::vector<std::shared_ptr<Window>> windows() = 0;

  // Emits an event with a JSON payload to every listener of every page.
  virtual Status emit(const std::string& event, const std::string& payload_json) = 0;
  virtual Status run_on_main_thread(std::function<void()> task) = 0;
  // Runs `task` on the main thread once the first page of any window has finished
  // loading (at a later turn of the loop when one has already), so that work which
  // can wait does not slow the first page down.
  virtual Status after_first_page_load(std::function<void()> task) = 0;
  // Runs `body` on a thread of its own that never outlives the application: when
  // the run ends, the application asks the thread to stop through the token and
  // waits for `body` to return before it goes, so the body may use the
  // application until then. A body returns soon after its stop is asked.
  virtual Status start_thread(std::function<void(std::stop_token)> body) = 0;
  virtual Status set_activation_policy(ActivationPolicy policy) = 0;
  virtual ActivationPolicy activation_policy() = 0;
  virtual void exit(int code) = 0;

  // The user's Downloads folder.
  virtual Result<std::filesystem::path> download_dir() = 0;
  virtual Opener& opener() = 0;
  virtual DeepLink& deep_link() = 0;
  virtual GlobalShortcut& global_shortcut() = 0;
  virtual Dialog& dialog() = 0;
  // Installs the menu bar of every window, present and future, in place of the
  // one before.
  virtual Status set_menu(MenuBar menu) = 0;
  virtual Notifier& notifier() = 0;
  // The count on the application's launcher icon; 0 removes it.
  virtual Status set_badge_count(std::uint64_t count) = 0;

  virtual const StateMap& states() const = 0;
  template <class T>
  T& state() const {
    return states().get<T>();
  }
};

}  // namespace tessvane::framework
