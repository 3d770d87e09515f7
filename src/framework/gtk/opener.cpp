/*
 * Opens addresses with the desktop's default handler through GIO, and reveals files. It first asks
 * the file manager over D-Bus to select the file, and opens the file's folder when that call
 * fails. Every failure becomes a Status carrying GLib's message or a fallback text.
 */
#include "framework/gtk/opener.hpp"

#include <gio/gio.h>

#include "framework/gtk/gobject_ptr.hpp"

namespace tessvane::framework::gtk {
namespace {

Status launch_default(const char* uri) {
  GError* raw = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(uri, nullptr, &raw);
  GErrorPtr error = GErrorPtr::adopt(raw);
  if (!launched) return fail(error ? error->message : std::string("cannot open ") + uri);
  return {};
}

GTextPtr file_uri(const std::filesystem::path& path) {
  // Gives null for a path that is not absolute, which reveal reports as not a local path.
  return GTextPtr::adopt(g_filename_to_uri(path.c_str(), nullptr, nullptr));
}

// The file manager's own interface selects the file; it is a session-bus service
// that may be missing, so the caller falls back to opening the folder.
bool show_in_file_manager(const char* uri) {
  GError* raw = nullptr;
  auto bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  GErrorPtr error = GErrorPtr::adopt(raw);
  if (!bus) return false;
  // A null-terminated string array for the "^as" part of the call's format.
  const gchar* uris[] = {uri, nullptr};
  raw = nullptr;
  // Waits up to five seconds for the reply; a timeout or an error leaves the answer null, and the
  // caller then opens the folder instead.
  GVariantPtr answer = GVariantPtr::adopt(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw));
  error = GErrorPtr::adopt(raw);
  return static_cast<bool>(answer);
}

}  // namespace

Status DesktopOpener::open_url(const std::string& url) { return launch_default(url.c_str()); }

Status DesktopOpener::reveal(const std::filesystem::path& file) {
  const auto uri = file_uri(file);
  if (!uri) return fail("not a local path: " + file.string());
  if (show_in_file_manager(uri.get())) return {};
  const auto folder = file_uri(file.parent_path());
  if (!folder) return fail("not a local path: " + file.parent_path().string());
  return launch_default(folder.get());
}

}  // namespace tessvane::framework::gtk
