/*
 * Shows one desktop notification per call through libnotify, initialising the library on first use
 * and naming the application's desktop entry in a hint.
 */
#include "framework/gtk/notification.hpp"

#include <libnotify/notify.h>

#include "framework/gtk/gobject_ptr.hpp"

namespace tessvane::framework::gtk {

Status DesktopNotifier::notify(const std::string& title, const std::string& body) {
  std::lock_guard lock(mutex_);
  // Initialisation runs under the lock, so two first calls do not both run notify_init; a failed
  // init is tried again on the next call.
  if (!notify_is_initted() && !notify_init(application_name_.c_str()))
    return fail("the notification service cannot be reached");
  // The entry's icon has the identifier's name in the icon theme.
  auto notification = adopt(notify_notification_new(title.c_str(), body.c_str(), identifier_.c_str()));
  notify_notification_set_hint_string(notification.get(), "desktop-entry", identifier_.c_str());
  GError* raw = nullptr;
  const bool shown = notify_notification_show(notification.get(), &raw);
  GErrorPtr error = GErrorPtr::adopt(raw);
  if (!shown) return fail(error ? error->message : "the notification was not shown");
  return {};
}

}  // namespace tessvane::framework::gtk
