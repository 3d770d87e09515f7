// tessvane-tray-helper: the menu-bar item of Tessvane. Reads one state line per
// poll on standard input, writes what the user chose as action lines on standard
// output, and exits when its input ends.
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <iostream>
#include <string>

#include "helper/tray_menu.hpp"
#include "helper/tray_state.hpp"

namespace tessvane::helper {
namespace {

struct Indicator {
  AppIndicator* indicator;
  TrayState state;
  std::string shown_line;
};

void show(Indicator& tray) {
  app_indicator_set_icon_full(tray.indicator, tray_icon_name(tray.state), "Tessvane");
  // The indicator takes the floating menu and drops the previous one.
  app_indicator_set_menu(tray.indicator, GTK_MENU(build_tray_menu(tray.state)));
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer data) {
  auto& tray = *static_cast<Indicator*>(data);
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
  // Most polls repeat the line before: redrawing it would only send the same menu
  // and icon over the session bus again.
  if (line == tray.shown_line && menu_shows_its_state()) return G_SOURCE_CONTINUE;
  if (parse_tray_state(line, tray.state)) {
    show(tray);
    tray.shown_line = std::move(line);
  }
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
  if (!gtk_init_check(&argc, &argv)) return drain_input();

  Indicator tray{app_indicator_new("tessvane-tray-helper", "network-offline",
                                   APP_INDICATOR_CATEGORY_APPLICATION_STATUS),
                 {}};
  app_indicator_set_status(tray.indicator, APP_INDICATOR_STATUS_ACTIVE);
  show(tray);

  GIOChannel* input = g_io_channel_unix_new(0);
  // Raw bytes: the lines are JSON, read by the state parser, not by GLib.
  g_io_channel_set_encoding(input, nullptr, nullptr);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, &tray);
  g_io_channel_unref(input);

  gtk_main();
  g_object_unref(tray.indicator);
  return 0;
}
