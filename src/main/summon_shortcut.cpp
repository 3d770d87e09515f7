/*
 * Reads the summon shortcut from a file under HOME and registers it with the global shortcut
 * service, with the default as a fallback. The setting decides which candidates are tried, and
 * registration stops at the first one accepted. A press toggles the application's visibility.
 */
#include "main/summon_shortcut.hpp"

#include <cstdio>
#include <cstdlib>

#include "main/window_visibility.hpp"
#include "platform/small_file.hpp"
#include "platform/text.hpp"

namespace tessvane::shell {

std::optional<std::string> summon_shortcut_setting() {
  const char* home = std::getenv("HOME");
  // A HOME that is unset or not valid UTF-8 gives the default rather than a path that cannot be
  // built.
  if (!home || !platform::is_valid_utf8(home)) return default_summon_shortcut;
  const auto text = platform::read_small_text_file(std::string(home) + "/.config/tessvane/shortcut");
  if (!text) return default_summon_shortcut;
  const auto trimmed = platform::trim_unicode(*text);
  if (trimmed.empty()) return default_summon_shortcut;
  if (platform::equals_ignore_ascii_case(trimmed, "off")) return std::nullopt;
  return std::string(trimmed);
}

std::vector<std::string> shortcut_candidates(const std::string& text) {
  // A setting equal to the default is tried once, not twice.
  if (text == default_summon_shortcut) return {text};
  return {text, default_summon_shortcut};
}

void register_summon_shortcut(framework::App& app) {
  const auto setting = summon_shortcut_setting();
  if (!setting) return;
  for (const auto& candidate : shortcut_candidates(*setting)) {
    const auto registered = app.global_shortcut().register_shortcut(candidate);
    if (registered) return;
    const std::string line = "summon shortcut " + platform::quoted_literal(candidate) + ": " + registered.error() +
                             " \u2014 check ~/.config/tessvane/shortcut\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

void handle_summon_shortcut(framework::App& app, const std::string&, framework::ShortcutState state) {
  if (state != framework::ShortcutState::Pressed) return;
  if (!first_focused_window(app)) {
    show_main_window(app, std::nullopt);
    return;
  }
  // Every window hides, not only the focused one, and the application then leaves the task bar.
  for (const auto& window : app.windows()) (void)window->hide();
  (void)app.set_activation_policy(framework::ActivationPolicy::Accessory);
}

}  // namespace tessvane::shell
