#include "tray/tray_session.hpp"

#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/http/http_client.hpp"
#include "platform/io_error.hpp"
#include "platform/json_document.hpp"
#include "platform/stoppable_sleep.hpp"
#include "tray/badge.hpp"
#include "tray/companion.hpp"
#include "tray/helper_process.hpp"
#include "tray/helper_reader.hpp"
#include "tray/host_name.hpp"
#include "tray/notifications_switch.hpp"
#include "tray/token.hpp"
#include "tray/tray_answer.hpp"
#include "tray/tray_notices.hpp"

namespace tessvane::tray {
namespace {

namespace http = platform::http;

// How long a helper whose input ended may take to exit when the application ends.
constexpr std::chrono::milliseconds helper_exit_grace{1'000};

struct Poll {
  Connection connection = Connection::Offline;
  TrayEntries entries;
};

// Asks the tray API; nothing when the exchange failed, was refused or did not
// answer JSON.
std::optional<nlohmann::json> fetch_tray(http::Client& client, const std::string& base, const std::string& token,
                                        std::stop_token stop) {
  http::Request request;
  request.stop = std::move(stop);
  request.url = base + "/api/v1/tray";
  request.headers = {{"Authorization", "Bearer " + token}};
  request.total_timeout = tray_request_limit;
  const auto answer = client.send(request);
  if (!answer || answer->status >= 400) return std::nullopt;
  // Read as every text body is: capped, and invalid sequences replaced.
  const auto text = http::body_text(*answer);
  if (!text) return std::nullopt;
  auto parsed = platform::parse_json_document(*text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

Poll poll_once(http::Client& client, const std::string& base, std::stop_token stop) {
  const auto token = resolve_token();
  if (!token) return {Connection::NoToken, {}};
  const auto answer = fetch_tray(client, base, *token, std::move(stop));
  if (!answer) return {Connection::Offline, {}};
  return {Connection::Ok, read_tray_answer(*answer, base, local_host())};
}

// A notice that cannot be shown is dropped, however the facility fails.
void show_notice(framework::App& app, const Notice& notice) {
  try {
    (void)app.notifier().notify(notice.title, notice.body);
  } catch (...) {
  }
}

// Raises the notices for growth since the last "ok" poll of this session (the
// first one only sets the counts), then keeps this poll's counts for the next.
void notify_growth(framework::App& app, std::optional<CountTable>& previous,
                   const std::vector<TrayEntry>& listening) {
  if (previous && notifications_enabled()) {
    for (const auto& notice : grown_notices(*previous, listening)) show_notice(app, notice);
  }
  previous = count_table(listening);
}

// Whatever goes wrong inside one poll, the tray goes on polling: the poll counts
// as offline.
Poll guarded_poll(framework::App& app, http::Client& client, const std::string& base,
                  std::optional<CountTable>& previous, std::stop_token stop) {
  try {
    Poll poll = poll_once(client, base, std::move(stop));
    if (poll.connection == Connection::Ok) notify_growth(app, previous, poll.entries.listening);
    return poll;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tray: poll failed: %s\n", error.what());
  } catch (...) {
    std::fputs("tray: poll failed\n", stderr);
  }
  return {Connection::Offline, {}};
}

}  // namespace

bool run_tray_session(framework::App& app, const std::string& base, const std::string& helper_path,
                      std::chrono::milliseconds poll_interval, std::stop_token stop) {
  auto spawned = spawn_helper(helper_path);
  if (!spawned) {
    std::fprintf(stderr, "tray: helper spawn failed: %s\n", platform::io_error_text(spawned.error()).c_str());
    return true;
  }
  HelperChild helper = std::move(*spawned);

  // The reader is stopped and joined when the session leaves; every return ends
  // the helper first, so what it wrote is read to the end.
  const auto reader = HelperReader::start(app, std::move(helper.output));
  if (!reader) {
    std::fprintf(stderr, "tray: cannot start the helper's reader thread: %s\n", reader.error().c_str());
    kill_helper(helper);
    return true;
  }

  // One client for the session's polls, which keeps its connection to the service.
  http::Client client;
  std::optional<CountTable> previous;
  PostedBadge badge;
  while (!stop.stop_requested()) {
    if (companion_running()) {
      finish_helper(helper, stop, helper_exit_grace);
      return false;
    }
    const Poll poll = guarded_poll(app, client, base, previous, stop);
    if (stop.stop_requested()) break;

    const std::string line =
        tray_state_line(poll.connection, poll.entries.listening, poll.entries.recent, notifications_enabled());
    // A helper that takes no line for a whole poll period counts as gone.
    const auto written = write_to_helper(helper.input.get(), line, stop, poll_interval);
    if (written == HelperWrite::Stopped) break;
    if (written != HelperWrite::Written) {
      std::fputs("tray: helper pipe closed \u2014 stopping tray updates\n", stderr);
      kill_helper(helper);
      return true;
    }
    post_badge_change(app, badge, badge_total(poll.entries.listening));
    platform::sleep_unless_stopped(stop, poll_interval);
  }
  // The application is ending.
  end_helper(helper, helper_exit_grace);
  return true;
}

}  // namespace tessvane::tray
