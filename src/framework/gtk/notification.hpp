#pragma once
#include <mutex>
#include <string>

#include "framework/notification.hpp"

namespace tessvane::framework::gtk {

// Freedesktop notifications through libnotify, sent under the application's name
// with its icon, and tied to its desktop entry (named by the identifier).
class DesktopNotifier : public Notifier {
 public:
  DesktopNotifier(std::string application_name, std::string identifier)
      : application_name_(std::move(application_name)), identifier_(std::move(identifier)) {}
  Status notify(const std::string& title, const std::string& body) override;

 private:
  std::string application_name_;
  std::string identifier_;
  // libnotify keeps its connection to the server in process-wide state that it
  // neither initialises nor updates under a lock of its own.
  std::mutex mutex_;
};

}  // namespace tessvane::framework::gtk
