#include "tray/tray_state.hpp"

#include <algorithm>

namespace tessvane::tray {
namespace {

const char* connection_text(Connection connection) {
  switch (connection) {
    case Connection::Ok: return "ok";
    case Connection::NoToken: return "noToken";
    case Connection::Offline: return "offline";
  }
  return "offline";
}

bool has_pending(const TrayEntry& entry) {
  return entry.work != 0 || entry.questions != 0 || entry.staged != 0 || entry.review != 0;
}

}  // namespace

// nlohmann's objects keep their members in std::map order, which is ascending byte
// order of the names: the order the helper's line promises.
void tray_entries_to_json(const std::vector<TrayEntry>& entries, nlohmann::json& array) {
  for (const auto& entry : entries) {
    array.push_back({{"questions", entry.questions},
                     {"review", entry.review},
                     {"staged", entry.staged},
                     {"title", entry.title},
                     {"url", entry.url},
                     {"work", entry.work}});
  }
}

std::string tray_state_line(Connection connection, const std::vector<TrayEntry>& listening,
                            const std::vector<TrayEntry>& recent, bool notifications) {
  const bool ok = connection == Connection::Ok;
  nlohmann::json listening_array = nlohmann::json::array();
  nlohmann::json recent_array = nlohmann::json::array();
  if (ok) {
    tray_entries_to_json(listening, listening_array);
    tray_entries_to_json(recent, recent_array);
  }
  const nlohmann::json state = {
      {"conn", connection_text(connection)},
      {"listening", std::move(listening_array)},
      {"notifications", notifications},
      {"pending", ok && std::ranges::any_of(listening, has_pending)},
      {"recent", std::move(recent_array)},
  };
  // Compact, with every character but the ones JSON must escape written as UTF-8,
  // so the line never holds a newline of its own.
  return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::uint32_t badge_total(const std::vector<TrayEntry>& listening) {
  std::uint32_t total = 0;
  for (const auto& entry : listening) total += entry.questions + entry.review;
  return total;
}

}  // namespace tessvane::tray
