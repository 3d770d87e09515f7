#pragma once
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace tessvane::framework::gtk {

// The message handler, in the framework's script world, that the top document's
// navigation watch reports to.
inline constexpr const char* navigation_watch_handler = "tessvaneNavigation";

// What the top document said it is about to do.
struct PageNotice {
  enum class Kind { Link, Form, Unload };
  Kind kind;
  std::string url;       // Link and Form: the address the top document is to load
  bool retract = false;  // the announced link or form was cancelled by the page
};

// Adds the watch script and its message handler to the framework's world of the top
// frame; connect "script-message-received::" + navigation_watch_handler to hear it.
void install_navigation_watch(WebKitUserContentManager* manager);

// The notice a message of the watch carries, or nothing for anything else.
std::optional<PageNotice> page_notice(WebKitJavascriptResult* message);

}  // namespace tessvane::framework::gtk
