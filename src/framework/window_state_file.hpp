#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/status.hpp"

namespace tessvane::framework {

// What is kept of one window between runs, in the toolkit's logical pixels. The
// size and position are those of the window's normal (not maximized, not full-screen)
// state, so that leaving either state later brings back the geometry the user gave it.
struct SavedWindowState {
  std::int64_t width = 0, height = 0;
  std::int64_t x = 0, y = 0;
  bool maximized = false;
  bool fullscreen = false;
  bool operator==(const SavedWindowState&) const = default;
};

using SavedWindowStates = std::map<std::string, SavedWindowState>;

// A rectangle of the screen in the same logical pixels.
struct ScreenArea {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
};

// The smallest size a saved state restores to: a window saved smaller (or a file
// edited by hand) must not come back too small to be grabbed.
inline constexpr std::int64_t min_restored_width = 200, min_restored_height = 150;

nlohmann::json window_state_json(const SavedWindowState& state);
std::optional<SavedWindowState> window_state_from_json(const nlohmann::json& value);

// The states of the file's text, keyed by window label. Text that is not a JSON
// object gives none; an entry that is not a whole state is left out.
SavedWindowStates parse_window_states(std::string_view text);
std::string window_states_text(const SavedWindowStates& states);

// The states the file holds; a missing, unreadable or malformed file holds none.
SavedWindowStates read_window_states(const std::filesystem::path& file);

// Stores the states under their labels, keeping every other label the file holds.
// The file is replaced whole (a temporary file beside it, then renamed over it), so
// a failed write leaves the old file as it was; its folder is created when missing.
Status save_window_states(const std::filesystem::path& file, const SavedWindowStates& states);

// The size to restore, raised to the minimums.
SavedWindowState clamped_to_minimum(SavedWindowState state);

// Whether the saved top-left corner still lies on one of the connected monitors.
bool position_on_screen(const SavedWindowState& state, const std::vector<ScreenArea>& monitors);

}  // namespace tessvane::framework
