/*
 * Injects a watch script into the framework's script world of each top frame and turns the JSON
 * text its messages carry into PageNotice values. install_navigation_watch registers the handler
 * and adds every generated source at document start. page_notice then reads each received message
 * as a string and passes it to parse_page_notice, which yields nothing for any shape it does not
 * recognise.
 */
#include "framework/gtk/navigation_watch.hpp"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/invoke_channel.hpp"
#include "platform/json_document.hpp"

// Generated from navigation_watch.js by the build.
namespace tessvane::framework::gtk {
std::vector<std::pair<std::string_view, std::string_view>> navigation_watch_script();
}

namespace tessvane::framework::gtk {
namespace {

// Accepts only an object whose "kind" is a string. "unload" gives a notice with an empty address,
// while "link" and "form" also need a string "url"; unparseable text or any other kind gives
// nothing. Example: {"kind":"form","url":"a"} gives a Form notice with retract false.
std::optional<PageNotice> parse_page_notice(std::string_view text) {
  const auto parsed = platform::parse_json_document(text);
  if (!parsed) return std::nullopt;
  const auto& message = *parsed;
  if (!message.is_object() || !message.contains("kind") || !message["kind"].is_string()) return std::nullopt;
  const std::string kind = message["kind"];
  if (kind == "unload") return PageNotice{PageNotice::Kind::Unload, {}};
  if (kind != "link" && kind != "form") return std::nullopt;
  if (!message.contains("url") || !message["url"].is_string()) return std::nullopt;
  // retract is true only when the key is present and holds boolean true; a missing key or the
  // string "true" leaves it false.
  const auto retract = message.find("retract");
  return PageNotice{kind == "link" ? PageNotice::Kind::Link : PageNotice::Kind::Form, message["url"],
                    retract != message.end() && retract->is_boolean() && retract->get<bool>()};
}

}  // namespace

void install_navigation_watch(WebKitUserContentManager* manager) {
  // The handler lives in the same world the scripts run in, so their messages have a receiver
  // there.
  webkit_user_content_manager_register_script_message_handler_in_world(manager, navigation_watch_handler,
                                                                        channel_world);
  for (const auto& [name, text] : navigation_watch_script()) {
    // The generated text is a view, copied into a string so that c_str hands WebKit a terminated
    // source.
    const std::string source(text);
    auto* script = webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, channel_world,
                                                    nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    // The manager keeps its own reference to an added script, so this one is released.
    webkit_user_script_unref(script);
  }
}

std::optional<PageNotice> page_notice(WebKitJavascriptResult* message) {
  auto* value = webkit_javascript_result_get_js_value(message);
  // Only string messages can carry a notice; any other value gives nothing.
  if (!jsc_value_is_string(value)) return std::nullopt;
  // jsc_value_to_string returns a new allocation, which GTextPtr frees.
  GTextPtr text = GTextPtr::adopt(jsc_value_to_string(value));
  return parse_page_notice(text.get());
}

}  // namespace tessvane::framework::gtk
