/*
 * Turns an event target sent from a page into an EventTarget. It accepts either a bare label
 * string or a {kind, label} object, and an empty label stands for every page.
 */
#include "framework/event_target.hpp"

#include <array>
#include <string_view>

namespace tessvane::framework {
namespace {

constexpr std::array labelled_kinds{std::string_view("AnyLabel"), std::string_view("Window"),
                                    std::string_view("Webview"), std::string_view("WebviewWindow")};

// The label must be a non-empty string: null, a number or "" all fail, so a labelled kind never
// yields an all-pages target.
Result<EventTarget> labelled(const nlohmann::json& label) {
  if (!label.is_string() || label.get_ref<const std::string&>().empty())
    return fail("the event target has no label");
  return EventTarget{label.get<std::string>()};
}

}  // namespace

Result<EventTarget> parse_event_target(const nlohmann::json& target) {
  if (target.is_string()) return labelled(target);
  if (!target.is_object() || !target.contains("kind") || !target["kind"].is_string())
    return fail("missing event target");
  const std::string kind = target["kind"];
  if (kind == "Any") return EventTarget{};
  // All four kinds are read the same way. A missing "label" key becomes JSON null, so
  // {"kind":"Window"} fails in labelled.
  for (const auto named : labelled_kinds)
    if (kind == named) return labelled(target.contains("label") ? target["label"] : nlohmann::json());
  return fail("unknown event target kind " + kind);
}

}  // namespace tessvane::framework
