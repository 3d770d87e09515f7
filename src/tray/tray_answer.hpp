#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tray/tray_state.hpp"

namespace tessvane::tray {

// What one tray API answer shows from this machine: the boards and projects
// listened to here, and up to four other boards.
struct TrayEntries {
  std::vector<TrayEntry> listening;
  std::vector<TrayEntry> recent;
};

inline constexpr std::size_t recent_limit = 4;

// Reads any JSON value leniently: members that are missing or of another type
// count as absent. `local_host` is this machine's normalised host name.
TrayEntries read_tray_answer(const nlohmann::json& answer, const std::string& base,
                             const std::string& local_host);

}  // namespace tessvane::tray
