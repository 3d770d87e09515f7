#pragma once
#include <expected>
#include <memory>
#include <string>
#include <thread>

#include "framework/app.hpp"
#include "tray/helper_process.hpp"

namespace tessvane::tray {

// The thread that carries out one helper's action lines. It acts on the
// application, so it never outlives the session that started it: going, it
// stops the thread and waits for it.
class HelperReader {
 public:
  // Starts the thread on the helper's output, which the thread then owns; the
  // error is the system's text when no thread could be made.
  static std::expected<std::unique_ptr<HelperReader>, std::string> start(framework::App& app, UniqueFd output);
  ~HelperReader();
  HelperReader(const HelperReader&) = delete;
  HelperReader& operator=(const HelperReader&) = delete;

 private:
  HelperReader() = default;

  // The thread waits on the read end; closing the write end stops it once the
  // helper's output holds nothing more to read.
  UniqueFd stop_read_;
  UniqueFd stop_write_;
  std::thread thread_;
};

}  // namespace tessvane::tray
