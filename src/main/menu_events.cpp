/*
 * Carries out the File menu's commands by their string ids; ids it does not know are ignored. New
 * windows take their labels from one shared counter. The tab commands become DOM events dispatched
 * in the focused window's page. Open File goes through the file picker to the editor. Close Window
 * hides the focused window instead of closing it.
 */
#include "main/menu_events.hpp"

#include <cstdio>
#include <string>

#include "editor/editor_window.hpp"
#include "main/main_windows.hpp"
#include "main/window_visibility.hpp"
#include "platform/text.hpp"

namespace tessvane::shell {
namespace {

// `main` is the first main window, so the first one made here is number 2.
std::atomic<std::uint64_t> main_window_counter{1};

void dispatch_page_event(framework::App& app, const char* event) {
  const auto focused = first_focused_window(app);
  if (!focused) return;
  (void)focused->eval("window.dispatchEvent(new Event(" + platform::quoted_literal(event) + "))");
}

void hide_focused_window(framework::App& app) {
  if (const auto focused = first_focused_window(app)) (void)focused->hide();
  // Hiding may leave no window visible, so the activation policy is checked again afterwards.
  accessory_if_none_visible(app);
}

}  // namespace

void open_new_main_window(framework::App& app, std::atomic<std::uint64_t>& counter) {
  // fetch_add returns the old value: with the counter at 1, the first call yields 2 and the window
  // is labelled main-2.
  const std::uint64_t number = counter.fetch_add(1) + 1;
  if (auto built = create_main_window(app, "main-" + std::to_string(number)); !built) {
    const std::string line = "new window: " + built.error() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

void open_picked_file(framework::App& app, const std::optional<std::filesystem::path>& picked) {
  if (!picked) return;
  editor::EditorRequest request;
  request.path = platform::utf8_lossy(picked->native());
  editor::open_editor(app, std::move(request));
}

void handle_menu_event(framework::App& app, const framework::MenuEvent& event) {
  if (event.id == "new-window") {
    open_new_main_window(app, main_window_counter);
  } else if (event.id == "new-tab") {
    dispatch_page_event(app, "ts:newtab");
  } else if (event.id == "close-tab") {
    dispatch_page_event(app, "ts:closetab");
  } else if (event.id == "open-file") {
    // The lambda holds `app` by reference and runs only when the picker answers.
    app.dialog().pick_file([&app](std::optional<std::filesystem::path> picked) { open_picked_file(app, picked); });
  } else if (event.id == "close-window") {
    hide_focused_window(app);
  }
}

}  // namespace tessvane::shell
