#pragma once
#include <webkit2/webkit2.h>

#include <string_view>
#include <vector>

namespace tessvane::framework::gtk {

class GtkApp;
class WebviewWindow;

// The name of the framework's script world and of its message handler there.
inline constexpr const char* channel_world = "tessvane";
inline constexpr const char* channel_handler = "tessvane";

// Adds the page scripts to the page's own world and the relay with the message
// handler to the framework's world, both in the top frame only: frames inside the
// page never reach the handler.
void install_invoke_channel(WebKitUserContentManager* manager,
                            const std::vector<std::string_view>& page_scripts);

// Handles one message of the relay in a window's page: a call, a part of a call's
// arguments, or a request for the next part of a long answer. The sender and the
// command are checked before anything of the arguments is read.
void handle_channel_message(GtkApp& app, WebviewWindow& window, JSCValue* message,
                            WebKitScriptMessageReply* reply);

// Whether a page address is one of the embedded pages.
bool is_local_page(std::string_view uri);

}  // namespace tessvane::framework::gtk
