#pragma once
#include <webkit2/webkit2.h>

namespace tessvane::framework::gtk {

// The message handler, in the framework's script world, that the top document's
// unload watch reports to: each message says the document is about to be left or
// closed by its own script.
inline constexpr const char* unload_watch_handler = "tessvaneUnload";

// Adds the watch script and its message handler to the framework's world of the top
// frame; connect "script-message-received::" + unload_watch_handler to hear it.
void install_unload_watch(WebKitUserContentManager* manager);

}  // namespace tessvane::framework::gtk
