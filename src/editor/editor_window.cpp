#include "editor/editor_window.hpp"

#include <cstdio>

#include "framework/asset_protocol.hpp"

namespace tessvane::editor {
namespace {

constexpr const char* editor_label = "editor";

}  // namespace

bool editor_navigation_allowed(framework::App& app, const platform::url::Url& url) {
  if (url.scheme == "blob" || url.scheme == "about" || url.scheme == framework::asset_scheme) return true;
  (void)app.opener().open_url(url.href());
  return false;
}

void open_editor(framework::App& app, EditorRequest request) {
  if (const auto window = app.window(editor_label)) {
    (void)window->show();
    (void)window->set_focus();
    // A page that has not taken its own request yet does not listen yet either.
    if (!hold_for_starting_page(app.state<EditorPending>(), request))
      (void)app.emit("editor-open", serialize_editor_request(request));
    (void)app.set_activation_policy(framework::ActivationPolicy::Regular);
    return;
  }
  // Stored before the build, so that the new page finds it however soon it asks.
  store_pending_request(app.state<EditorPending>(), std::move(request));
  framework::WindowOptions options;
  options.label = editor_label;
  options.page = "editor.html";
  options.title = "Tessvane — Editor";
  options.inner_width = 1280;
  options.inner_height = 860;
  // No web host: every web address of the editor's top frame is refused.
  options.on_navigation = [&app](const platform::url::Url& url) { return editor_navigation_allowed(app, url); };
  if (auto built = app.build_window(std::move(options)); !built)
    std::fprintf(stderr, "editor window: %s\n", built.error().c_str());
  (void)app.set_activation_policy(framework::ActivationPolicy::Regular);
}

std::function<void()> open_editor_task(framework::App& app, EditorRequest request) {
  return [&app, request = std::move(request)]() mutable { open_editor(app, std::move(request)); };
}

}  // namespace tessvane::editor
