/*
 * Reads one helper line as a JSON object and maps its string `action` member to a HelperAction;
 * members other than `action`, `on` and `url` are ignored.
 */
#include "tray/helper_action_line.hpp"

#include "platform/json_document.hpp"

namespace tessvane::tray {

std::optional<HelperAction> parse_helper_action(std::string_view line) {
  const auto parsed = platform::parse_json_document(line);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto& value = *parsed;
  const auto action = value.find("action");
  if (action == value.end() || !action->is_string()) return std::nullopt;
  const auto& name = action->get_ref<const std::string&>();
  if (name == "notif") {
    const auto on = value.find("on");
    // A missing or non-boolean `on` counts as true, so only "on": false turns notifications off.
    return HelperAction{HelperAction::Kind::Notifications, on == value.end() || !on->is_boolean() || on->get<bool>()};
  }
  if (name == "quit") return HelperAction{HelperAction::Kind::Quit};
  if (name == "open") return HelperAction{HelperAction::Kind::Open};
  if (name == "nav") {
    const auto url = value.find("url");
    // The url's content is not checked here.
    if (url == value.end() || !url->is_string()) return std::nullopt;
    return HelperAction{HelperAction::Kind::Navigate, true, url->get<std::string>()};
  }
  return std::nullopt;
}

}  // namespace tessvane::tray
