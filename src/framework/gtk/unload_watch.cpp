/*
 * Injects the generated unload-watch scripts into the framework's script world of each top frame
 * at document start. It also registers, in that same world, the handler the scripts post to, so
 * that their messages have a receiver.
 */
#include "framework/gtk/unload_watch.hpp"

#include <string>
#include <utility>
#include <vector>

#include "framework/gtk/invoke_channel.hpp"

// Generated from unload_watch.js by the build.
namespace tessvane::framework::gtk {
std::vector<std::pair<std::string_view, std::string_view>> unload_watch_script();
}

namespace tessvane::framework::gtk {

void install_unload_watch(WebKitUserContentManager* manager) {
  webkit_user_content_manager_register_script_message_handler_in_world(manager, unload_watch_handler,
                                                                        channel_world);
  for (const auto& [name, text] : unload_watch_script()) {
    // Copied out of the view so that WebKit gets a terminated string; the user script is released
    // after it is added, because the manager keeps its own reference.
    const std::string source(text);
    auto* script = webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, channel_world,
                                                    nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }
}

}  // namespace tessvane::framework::gtk
