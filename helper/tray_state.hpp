#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::helper {

struct Entry {
  std::string title;
  std::string url;
  std::uint64_t work = 0;
  std::uint64_t questions = 0;
  std::uint64_t staged = 0;
  std::uint64_t review = 0;
};

// One state line from the application, as this helper shows it.
struct TrayState {
  std::string conn;  // "ok", "noToken", "offline"; empty before the first line
  std::vector<Entry> listening;
  std::vector<Entry> recent;
  bool notifications = true;
  bool pending = false;
};

// Reads a state line leniently: missing or mistyped members keep their defaults.
// False when the line is not a JSON object, so the previous state stays shown.
bool parse_tray_state(std::string_view line, TrayState& state);

}  // namespace tessvane::helper
