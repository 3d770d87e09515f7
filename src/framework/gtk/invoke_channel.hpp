#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>
#include <vector>

#include "framework/invoke.hpp"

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

// A responder that answers the page's pending message once, from any thread.
std::shared_ptr<Responder> reply_responder(WebKitScriptMessageReply* reply, JSCContext* context);

// Checks and routes one message from a window's page.
void handle_page_message(GtkApp& app, WebviewWindow& window, std::string_view text,
                         const std::shared_ptr<Responder>& responder);

// Whether a page address is one of the embedded pages.
bool is_local_page(std::string_view uri);

}  // namespace tessvane::framework::gtk
