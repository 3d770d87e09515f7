/*
 * Turns the URLs of an Opened run event into editor requests, one per local file. Texts that do
 * not parse, that use another scheme or that give no file path are skipped.
 */
#include "main/opened_files.hpp"

#include "editor/editor_window.hpp"
#include "platform/text.hpp"
#include "platform/url/url.hpp"

namespace tessvane::shell {

void open_files_run_handler(framework::App& app, const framework::RunEvent& event) {
  if (event.kind != framework::RunEvent::Kind::Opened) return;
  for (const auto& text : event.urls) {
    const auto url = platform::url::parse(text);
    if (!url || url->scheme != "file") continue;
    // The conversion refuses a file URL that names another host.
    const auto path = url->to_file_path();
    if (!path) continue;
    editor::EditorRequest request;
    request.path = platform::utf8_lossy(path->native());
    editor::open_editor(app, std::move(request));
  }
}

}  // namespace tessvane::shell
