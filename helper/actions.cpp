#include "helper/actions.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace tessvane::helper {
namespace {

// One compact object per line, flushed at once: the application acts on each line
// as it arrives.
void send(const nlohmann::json& action) {
  const std::string line = action.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

void send_open() { send({{"action", "open"}}); }
void send_nav(const std::string& url) { send({{"action", "nav"}, {"url", url}}); }
void send_notifications(bool on) { send({{"action", "notif"}, {"on", on}}); }
void send_quit() { send({{"action", "quit"}}); }

}  // namespace tessvane::helper
