#pragma once
#include <optional>
#include <string>

#include "editor/editor_request.hpp"
#include "framework/app.hpp"
#include "platform/url/url.hpp"

namespace tessvane::shell {

// The link the application was started with: an edit link becomes the request for
// the editor (opened once `main` exists), a board link the pending address, a
// file URL is left to the run-event handler.
std::optional<editor::EditorRequest> read_startup_deep_link(framework::App& app);

// The deep-link facility's listener for URLs handed over while the application
// runs; the payload is the JSON array of URL texts.
void handle_open_url(framework::App& app, const std::string& payload_json);

// The board address a link asks for: web links on the service's own origin keep
// their text, the own scheme's host, path, query and fragment follow the base
// address when what they make is still on its host, and anything else is the base
// address.
std::string deep_link_target(const platform::url::Url& url);

// Opens the editor on an edit link's request on a later turn of the main thread's
// loop; requests posted one after another open in that order.
void open_editor_later(framework::App& app, editor::EditorRequest request);

}  // namespace tessvane::shell
