#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessvane::tray {

// One line of the menu-bar item: a board or project with its counters.
struct TrayEntry {
  std::string title;
  std::string url;  // what the helper sends back when the entry is chosen
  std::uint32_t work = 0;
  std::uint32_t questions = 0;
  std::uint32_t staged = 0;
  std::uint32_t review = 0;
  bool operator==(const TrayEntry&) const = default;
};

// How a poll went: the tray API answered with JSON, no token was found (nothing
// was asked), or the request or its answer failed.
enum class Connection { Ok, NoToken, Offline };

// Appends one entry object per record, in order.
void tray_entries_to_json(const std::vector<TrayEntry>& entries, nlohmann::json& array);

// The state line for the helper: compact JSON, members in ascending byte order,
// then "\n". The lists are sent only for an "ok" poll.
std::string tray_state_line(Connection connection, const std::vector<TrayEntry>& listening,
                            const std::vector<TrayEntry>& recent, bool notifications);

// Questions plus cards back in review over the listening entries: the badge count.
std::uint32_t badge_total(const std::vector<TrayEntry>& listening);

}  // namespace tessvane::tray
