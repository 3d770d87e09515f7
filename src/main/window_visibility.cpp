/*
 * Decides which window to bring forward and when the application leaves the task bar. Window
 * queries give optional answers. Close requests become hides, and after a hide the activation
 * policy drops to accessory once nothing is visible. show_main_window sets the regular policy
 * before anything else.
 */
#include "main/window_visibility.hpp"

#include <vector>

#include "platform/url/url.hpp"

namespace tessvane::shell {
namespace {

using framework::ActivationPolicy;
using framework::Window;
using WindowSet = std::vector<std::shared_ptr<Window>>;

template <class Query>
std::shared_ptr<Window> first_answering(const WindowSet& windows, Query query) {
  for (const auto& window : windows)
    if (const auto answer = query(*window); answer && *answer) return window;
  return nullptr;
}

std::shared_ptr<Window> first_focused(const WindowSet& windows) {
  return first_answering(windows, [](Window& w) { return w.is_focused(); });
}

std::shared_ptr<Window> first_visible(const WindowSet& windows) {
  return first_answering(windows, [](Window& w) { return w.is_visible(); });
}

// A board address is only ever shown by a main window: the editor window's page holds
// unsaved work.
WindowSet main_windows(const WindowSet& windows) {
  WindowSet mains;
  for (const auto& window : windows)
    if (is_main_window_label(window->label())) mains.push_back(window);
  return mains;
}

std::shared_ptr<Window> window_to_show(const WindowSet& windows) {
  if (auto focused = first_focused(windows)) return focused;
  if (auto visible = first_visible(windows)) return visible;
  for (const auto& window : windows)
    if (window->label() == "main") return window;
  // Reached only when no window is focused, visible or labelled main; show_main_window checks for
  // an empty set before calling, since front() on an empty set is undefined.
  return windows.front();
}

}  // namespace

std::shared_ptr<Window> first_focused_window(framework::App& app) { return first_focused(app.windows()); }

void handle_window_event(framework::App& app, Window& window, framework::WindowEvent& event) {
  if (event.kind != framework::WindowEvent::Kind::CloseRequested) return;
  // The close is vetoed and the window hidden, so the same window and its page can be shown again
  // later.
  event.close_prevented = true;
  (void)window.hide();
  accessory_if_none_visible(app);
}

void accessory_if_none_visible(framework::App& app) {
  if (first_visible(app.windows())) return;
  (void)app.set_activation_policy(ActivationPolicy::Accessory);
}

bool is_main_window_label(std::string_view label) { return label == "main" || label.starts_with("main-"); }

void show_main_window(framework::App& app, const std::optional<std::string>& address) {
  (void)app.set_activation_policy(ActivationPolicy::Regular);
  // With an empty set nothing is shown, yet the policy has already been set to regular.
  const auto windows = address ? main_windows(app.windows()) : app.windows();
  if (windows.empty()) return;
  const auto chosen = window_to_show(windows);
  // An address that does not parse leaves the page as it was; the window is still shown and
  // focused.
  if (address)
    if (const auto url = platform::url::parse(*address)) (void)chosen->navigate(url->href());
  (void)chosen->show();
  (void)chosen->set_focus();
}

}  // namespace tessvane::shell
