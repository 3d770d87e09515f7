/*
 * Closes the save gate on an exit request and finishes saves at exit, then passes every event on
 * to the opened-files handler.
 */
#include "main/run_events.hpp"

#include "main/opened_files.hpp"
#include "platform/save_gate.hpp"

namespace tessvane::shell {

void handle_run_event(framework::App& app, const framework::RunEvent& event) {
  if (event.kind == framework::RunEvent::Kind::ExitRequested) platform::SaveGate::process().close();
  if (event.kind == framework::RunEvent::Kind::Exit) platform::finish_saves_before_exit();
  open_files_run_handler(app, event);
}

}  // namespace tessvane::shell
