#pragma once
#include <mutex>
#include <string>

#include "framework/notification.hpp"

namespace tessvane::framework::gtk {

// Freedesktop notifications through libnotify, sent under the application's name.
class DesktopNotifier : public Notifier {
 public:
  explicit DesktopNotifier(std::string application_name) : application_name_(std::move(application_name)) {}
  Status notify(const std::string& title, const std::string& body) override;

 private:
  std::string application_name_;
  // libnotify keeps its connection to the server in process-wide state that it
  // neither initialises nor updates under a lock of its own.
  std::mutex mutex_;
};

}  // namespace tessvane::framework::gtk
