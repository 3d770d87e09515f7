/*
 * Builds the access rule that the context hands to the framework's access authority. The rule
 * allows each command in the module table below, and nothing else. Every allowed command carries
 * the same single grant: local pages of windows whose labels match granted_window_patterns.
 */
#include "config/access_rule.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace tessvane::config {
namespace {

using Module = std::pair<std::string_view, std::vector<std::string_view>>;

// Module name to command names. Only the commands listed here end up in the rule.
const std::vector<Module> default_core_commands = {
    {"app",
     {"bundle_type", "framework_version", "identifier", "name", "register_listener",
      "remove_listener", "supports_multiple_windows", "version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
      "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
      "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
      "set_checked", "set_enabled", "set_icon", "set_text", "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
      "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name", "available_monitors", "current_monitor", "cursor_position",
      "get_all_windows", "inner_position", "inner_size", "internal_toggle_maximize",
      "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused",
      "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable", "is_minimized",
      "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
      "primary_monitor", "scale_factor", "scene_identifier", "theme", "title"}},
};

}  // namespace

framework::ResolvedRule resolved_access_rule() {
  // One grant is shared by every command: local pages only, in the listed windows.
  framework::Grant grant;
  grant.local = true;
  // Copies the header's three patterns, including the wildcard "main-*", into the grant.
  grant.window_patterns.assign(std::begin(granted_window_patterns), std::end(granted_window_patterns));

  framework::ResolvedRule rule;
  for (const auto& [module, commands] : default_core_commands)
    for (const auto command : commands)
      rule.allowed["plugin:" + std::string(module) + "|" + std::string(command)] = {grant};
  // Nothing outside the table is allowed.
  return rule;
}

}  // namespace tessvane::config
