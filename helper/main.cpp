// tessvane-tray-helper: the menu-bar item of Tessvane. Reads one state line per
// poll on standard input, writes what the user chose as action lines on standard
// output, and exits when its input ends.
#include <gtk/gtk.h>

#include <iostream>
#include <string>

#include "helper/indicator.hpp"

namespace tessvane::helper {
namespace {

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& indicator = *static_cast<Indicator*>(data);
  gchar* raw = nullptr;
  gsize length = 0;
  const GIOStatus status = g_io_channel_read_line(channel, &raw, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  if (status != G_IO_STATUS_NORMAL) {
    g_free(raw);
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  std::string line(raw, length);
  g_free(raw);
  indicator.show_line(std::move(line));
  return G_SOURCE_CONTINUE;
}

// Without a display there is nothing to draw; the helper still reads its input to
// the end, so the application keeps its polls, notifications and badge.
int drain_input() {
  for (std::string line; std::getline(std::cin, line);) {
  }
  return 0;
}

}  // namespace
}  // namespace tessvane::helper

int main(int argc, char** argv) {
  using namespace tessvane::helper;
  // GDK probes OpenGL when it opens the display, which loads the GL driver (some
  // 14 MB with Mesa's software renderer) into a process that only ever builds a
  // menu.
  g_setenv("GDK_GL", "disable", TRUE);
  if (!gtk_init_check(&argc, &argv)) return drain_input();

  Indicator indicator;
  GIOChannel* input = g_io_channel_unix_new(0);
  // Raw bytes: the lines are JSON, read by the state parser, not by GLib.
  g_io_channel_set_encoding(input, nullptr, nullptr);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, &indicator);
  g_io_channel_unref(input);

  gtk_main();
  return 0;
}
