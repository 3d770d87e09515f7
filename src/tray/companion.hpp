#pragma once

namespace tessvane::tray {

// True while the sibling menu-bar application Tessvane Quillet runs: the process
// named in its marker $HOME/.config/tessvane/quillet-running exists. Every failure
// (no HOME, no or malformed marker, no such process) counts as not running.
bool companion_running();

}  // namespace tessvane::tray
