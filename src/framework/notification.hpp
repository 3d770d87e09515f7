#pragma once
#include <string>

#include "framework/status.hpp"

namespace tessvane::framework {

// Desktop notifications, with the desktop's defaults for everything but the texts.
// Callable from any thread.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual Status notify(const std::string& title, const std::string& body) = 0;
};

}  // namespace tessvane::framework
