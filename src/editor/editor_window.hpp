#pragma once
#include <functional>

#include "editor/editor_request.hpp"
#include "framework/app.hpp"

namespace tessvane::editor {

// Opens the one editor window on the request: the first request builds it and
// leaves the request for its page to take; later ones raise the window and reach
// the page as the event "editor-open". Safe from any thread.
void open_editor(framework::App& app, EditorRequest request);

// The editor window's navigation rule: the embedded pages, blob and about addresses
// stay; every other address goes to the system's opener and the page stays.
bool editor_navigation_allowed(framework::App& app, const platform::url::Url& url);

// The request as a task for the main thread, for requests that arrive elsewhere.
std::function<void()> open_editor_task(framework::App& app, EditorRequest request);

}  // namespace tessvane::editor
