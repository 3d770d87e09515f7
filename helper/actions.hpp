#pragma once
#include <string>

namespace tessvane::helper {

// The action lines the application reads on this helper's standard output.
void send_open();
void send_nav(const std::string& url);
void send_notifications(bool on);
void send_quit();

}  // namespace tessvane::helper
