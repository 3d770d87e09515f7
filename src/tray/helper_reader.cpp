/*
 * Runs read_helper_actions on its own thread, watching a stop pipe beside the helper's output; the
 * destructor closes the pipe's write end, which the thread sees as a hang-up, and joins.
 */
#include "tray/helper_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/io_error.hpp"
#include "tray/helper_actions.hpp"

namespace tessvane::tray {

std::expected<std::unique_ptr<HelperReader>, std::string> HelperReader::start(framework::App& app,
                                                                              UniqueFd output) {
  std::unique_ptr<HelperReader> reader(new HelperReader);
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) return std::unexpected(platform::io_error_text(errno));
  reader->stop_read_.reset(stop[0]);
  reader->stop_write_.reset(stop[1]);
  try {
    reader->thread_ = std::thread([&app, output = std::move(output), stop = stop[0]]() mutable {
      read_helper_actions(app, output.release(), stop);
    });
  } catch (const std::system_error& error) {
    return std::unexpected(error.what());
  }
  return reader;
}

HelperReader::~HelperReader() {
  // Must precede the join, or the thread waits until the helper's output ends; stop_read_ outlives
  // the join.
  stop_write_.reset();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tessvane::tray
