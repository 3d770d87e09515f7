#include "tray/helper_actions.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "main/window_visibility.hpp"
#include "platform/text.hpp"
#include "tray/notifications_switch.hpp"

namespace tessvane::tray {
namespace {

constexpr std::size_t read_buffer_size = 8192;

// Hands out the lines of a pipe without their "\n" or "\r\n"; a line longer than
// the buffer is still returned whole, and a last line without newline counts.
// Reading ends early once `stop` is readable or hung up while the pipe has
// nothing to read.
class LineReader {
 public:
  LineReader(int fd, int stop) : fd_(fd), stop_(stop) {}

  // Nothing at the end of the output or on a read error.
  std::optional<std::string> next() {
    while (true) {
      if (const auto newline = pending_.find('\n'); newline != std::string::npos) {
        std::string line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        return line;
      }
      if (ended_) {
        if (pending_.empty()) return std::nullopt;
        return std::exchange(pending_, std::string());
      }
      if (!wait_readable()) return std::nullopt;
      char buffer[read_buffer_size];
      const auto got = ::read(fd_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::nullopt;
      if (got == 0) ended_ = true;
      pending_.append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  // False when reading is to end: the stop came, or waiting failed.
  bool wait_readable() {
    pollfd waits[] = {{fd_, POLLIN, 0}, {stop_, POLLIN, 0}};
    while (true) {
      // A negative descriptor (no stop) is left out by poll itself.
      const int ready = ::poll(waits, 2, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return false;
      // What the helper wrote before the stop is still read.
      if (waits[0].revents != 0) return true;
      if (waits[1].revents != 0) return false;
    }
  }

  int fd_;
  int stop_;
  std::string pending_;
  bool ended_ = false;
};

}  // namespace

void carry_out_helper_action(framework::App& app, const HelperAction& action) {
  switch (action.kind) {
    case HelperAction::Kind::Notifications:
      set_notifications(action.on);
      break;
    case HelperAction::Kind::Quit:
      app.exit(0);
      break;
    case HelperAction::Kind::Open:
      (void)app.run_on_main_thread([&app] { shell::show_main_window(app, std::nullopt); });
      break;
    case HelperAction::Kind::Navigate:
      (void)app.run_on_main_thread([&app, url = action.url] { shell::show_main_window(app, url); });
      break;
  }
}

void read_helper_actions(framework::App& app, int helper_output, int stop) {
  LineReader reader(helper_output, stop);
  while (auto line = reader.next()) {
    // A line that is not text counts as a read error: it ends the reading for the
    // rest of the session.
    if (!platform::is_valid_utf8(*line)) break;
    if (line->ends_with('\r')) line->pop_back();
    if (const auto action = parse_helper_action(*line)) carry_out_helper_action(app, *action);
  }
  ::close(helper_output);
}

}  // namespace tessvane::tray
