#pragma once
#include <string>

#include "framework/status.hpp"

namespace tessvane::framework {

// System-wide hot keys. A press of a registered combination reaches the handler the
// facility was registered with, on the main thread.
class GlobalShortcut {
 public:
  virtual ~GlobalShortcut() = default;
  // Takes a combination such as "Alt+Shift+Space": modifier names and one key name
  // joined by "+". Fails when the text does not parse or the combination is taken.
  virtual Status register_shortcut(const std::string& text) = 0;
};

}  // namespace tessvane::framework
