#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/builder.hpp"

namespace tessvane::shell {

// The window-event handler: a close request hides the window instead of closing it.
void handle_window_event(framework::App& app, framework::Window& window, framework::WindowEvent& event);

// Leaves the task bar (accessory policy) when no window is visible any more.
void accessory_if_none_visible(framework::App& app);

// Brings the application forward: the focused window, else the first visible one,
// else `main`, else any; with an address, the choice is among the main windows only,
// and the chosen one is navigated to the address first when it parses.
void show_main_window(framework::App& app, const std::optional<std::string>& address);

// Whether a window label is a main window's: `main` or "main-" and a suffix.
bool is_main_window_label(std::string_view label);

// The first window of the window set that answers true to is-focused; a failed
// query counts as false.
std::shared_ptr<framework::Window> first_focused_window(framework::App& app);

}  // namespace tessvane::shell
