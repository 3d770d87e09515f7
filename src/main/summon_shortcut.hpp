#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/builder.hpp"

namespace tessvane::shell {

inline constexpr const char* default_summon_shortcut = "Alt+Shift+Space";

// The user's choice in ~/.config/tessvane/shortcut: the default when the file is
// missing, unreadable or blank; nothing when it says "off".
std::optional<std::string> summon_shortcut_setting();

// The combinations to try in order: the chosen one, then the default to fall back on.
std::vector<std::string> shortcut_candidates(const std::string& text);

// Registers the first candidate the system accepts; each refusal is one line on
// standard error. Start-up goes on without a shortcut when none is accepted.
void register_summon_shortcut(framework::App& app);

// Toggles: with a window focused everything hides, else the application comes
// forward.
void handle_summon_shortcut(framework::App& app, const std::string& shortcut, framework::ShortcutState state);

}  // namespace tessvane::shell
