#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/context.hpp"
#include "framework/invoke.hpp"

namespace tessvane::framework {

enum class FacilityKind { DeepLink, GlobalShortcut, WindowState, Opener, Dialog, Notification };

enum class ShortcutState { Pressed, Released };
using ShortcutHandler = std::function<void(App&, const std::string& shortcut, ShortcutState)>;

struct Facility {
  FacilityKind kind;
  ShortcutHandler shortcut_handler;  // the global-shortcut facility's one handler
};

struct WindowEvent {
  enum class Kind { CloseRequested, Focused, Unfocused, Moved, Resized };
  Kind kind;
  bool close_prevented = false;
};

struct MenuEvent {
  std::string id;
};

struct RunEvent {
  enum class Kind { Ready, Opened, ExitRequested, Exit };
  Kind kind;
  std::vector<std::string> urls;  // Opened: the URLs handed to the application, in order
};

// True when the name is one of the program's own (the call is answered or will be);
// false releases it unanswered and the framework rejects it as not found.
using CommandDispatcher = std::function<bool(App&, InvokeCall&)>;
using WindowEventHandler = std::function<void(App&, Window&, WindowEvent&)>;
using MenuEventHandler = std::function<void(App&, const MenuEvent&)>;
using SetupHook = std::function<Status(App&)>;
using RunEventHandler = std::function<void(App&, const RunEvent&)>;

// Everything the builder gathered, handed to a backend to build the application.
struct AppDefinition {
  std::vector<Facility> facilities;
  StateMap states;
  CommandDispatcher dispatcher;
  WindowEventHandler on_window_event;
  MenuEventHandler on_menu_event;
  SetupHook setup;
};

class RunnableApp {
 public:
  virtual ~RunnableApp() = default;
  // Runs the event loop. When it is ready the setup hook runs once on the main
  // thread, then the handler sees the ready event. Returns the exit status.
  virtual int run(RunEventHandler handler) = 0;
};

using BackendFactory =
    std::function<Result<std::unique_ptr<RunnableApp>>(AppDefinition, Context)>;

class AppBuilder {
 public:
  explicit AppBuilder(BackendFactory backend) : backend_(std::move(backend)) {}

  AppBuilder& facility(Facility f) {
    definition_.facilities.push_back(std::move(f));
    return *this;
  }
  template <class T>
  AppBuilder& manage(std::shared_ptr<T> state) {
    definition_.states.manage(std::move(state));
    return *this;
  }
  AppBuilder& invoke_handler(CommandDispatcher d) {
    definition_.dispatcher = std::move(d);
    return *this;
  }
  AppBuilder& on_window_event(WindowEventHandler h) {
    definition_.on_window_event = std::move(h);
    return *this;
  }
  AppBuilder& on_menu_event(MenuEventHandler h) {
    definition_.on_menu_event = std::move(h);
    return *this;
  }
  AppBuilder& setup(SetupHook hook) {
    definition_.setup = std::move(hook);
    return *this;
  }
  const AppDefinition& definition() const { return definition_; }

  Result<std::unique_ptr<RunnableApp>> build(Context context) {
    return backend_(std::move(definition_), std::move(context));
  }

 private:
  BackendFactory backend_;
  AppDefinition definition_;
};

}  // namespace tessvane::framework
