#pragma once
#include <sys/types.h>

#include <chrono>
#include <expected>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "platform/unique_fd.hpp"

namespace tessvane::tray {

using platform::UniqueFd;

// A running helper: its process and the two pipe ends the application keeps.
struct HelperChild {
  pid_t pid = -1;
  UniqueFd input;   // the helper's standard input, written by the application
  UniqueFd output;  // the helper's standard output, read by the application
};

// Starts the program at `path` with no arguments, standard input and output on
// pipes and standard error on the null device; the error is the start's errno.
std::expected<HelperChild, int> spawn_helper(const std::string& path);

enum class HelperWrite { Written, Closed, TimedOut, Stopped };

// Writes the whole text to the helper's input (which `spawn_helper` leaves
// non-blocking). A helper that stops reading holds the write up for at most
// `limit`, and a stop asked for on `stop` ends it at once. A closed pipe is
// reported as such, never as a signal that would end the application.
HelperWrite write_to_helper(int input, std::string_view text, std::stop_token stop, std::chrono::milliseconds limit);

// Closes the helper's input and waits for it to exit (it exits at the end of its
// input); a failure to wait is ignored. A stop asked for on `stop` while it waits
// gives the helper `grace` more, then kills it.
void finish_helper(HelperChild& child, std::stop_token stop, std::chrono::milliseconds grace);

// Kills the helper and reaps it; failures are ignored.
void kill_helper(HelperChild& child);

// Closes the helper's input and gives it `grace` to exit by itself, then kills
// it; either way it is reaped.
void end_helper(HelperChild& child, std::chrono::milliseconds grace);

}  // namespace tessvane::tray
