#include "framework/gtk/badge.hpp"

#include <gio/gio.h>

#include "framework/gtk/gobject_ptr.hpp"

namespace tessvane::framework::gtk {
namespace {

// The docks match the signal by its application URI only; the object path is the
// sender's own choice.
constexpr const char* launcher_entry_path = "/com/canonical/unity/launcherentry/tessvane";

}  // namespace

Status send_launcher_badge(const std::string& application_id, std::uint64_t count) {
  GError* raw = nullptr;
  auto bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  GErrorPtr error = GErrorPtr::adopt(raw);
  if (!bus) return fail(error ? error->message : "no session bus");

  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(static_cast<gint64>(count)));
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count != 0));
  const std::string uri = "application://" + application_id + ".desktop";
  raw = nullptr;
  const bool sent = g_dbus_connection_emit_signal(bus.get(), nullptr, launcher_entry_path,
                                                  "com.canonical.Unity.LauncherEntry", "Update",
                                                  g_variant_new("(sa{sv})", uri.c_str(), &properties), &raw);
  error = GErrorPtr::adopt(raw);
  if (!sent) return fail(error ? error->message : "the badge signal was not sent");
  // A signal is only queued; the count must reach the bus even when the process ends next.
  g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
  return {};
}

}  // namespace tessvane::framework::gtk
