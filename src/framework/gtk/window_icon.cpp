#include "framework/gtk/window_icon.hpp"

#include <gtk/gtk.h>

#include "framework/gtk/gobject_ptr.hpp"

namespace tessvane::framework::gtk {

void set_default_window_icon(const Icon& icon) {
  const std::size_t expected = static_cast<std::size_t>(icon.width) * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != expected) return;
  // The pixels are constant data of the program, so the image borrows them.
  auto image = adopt(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                              static_cast<int>(icon.width), static_cast<int>(icon.height),
                                              static_cast<int>(icon.width * 4), nullptr, nullptr));
  gtk_window_set_default_icon(image.get());
}

}  // namespace tessvane::framework::gtk
