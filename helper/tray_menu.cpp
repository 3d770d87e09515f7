/*
 * Turns one TrayState into a GTK menu and an icon name. The menu's item handlers write action
 * lines on standard output. A flag shared in this file is reset by each build and set when the
 * notifications switch is toggled. The indicator reads that flag through menu_shows_its_state to
 * decide whether to redraw a repeated state line.
 */
#include "helper/tray_menu.hpp"

#include <string>

#include "helper/actions.hpp"

namespace tessvane::helper {
namespace {

std::string connection_label(const std::string& conn) {
  if (conn == "ok") return "Connected";
  if (conn == "noToken") return "No API token";
  if (conn == "offline") return "Offline";
  // Any other value, including the empty conn before the first line, reads as still connecting.
  return "Connecting\u2026";
}

// A zero count adds nothing, and the separator goes only between parts. With work 2 and questions
// 1 the text is "2 open · 1 question".
void add_count(std::string& text, std::uint64_t count, const char* one, const char* many) {
  if (count == 0) return;
  if (!text.empty()) text += " \u00b7 ";
  text += std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string entry_label(const Entry& entry) {
  std::string counts;
  add_count(counts, entry.work, "open", "open");
  add_count(counts, entry.questions, "question", "questions");
  add_count(counts, entry.staged, "staged", "staged");
  add_count(counts, entry.review, "in review", "in review");
  // With every count zero the label is just the title; otherwise, for example, "Board  (1
  // staged)".
  return counts.empty() ? entry.title : entry.title + "  (" + counts + ")";
}

void append(GtkWidget* menu, GtkWidget* item) {
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  gtk_widget_show(item);
}

void append_heading(GtkWidget* menu, const std::string& text) {
  GtkWidget* item = gtk_menu_item_new_with_label(text.c_str());
  // Insensitive, so headings show text but cannot be activated.
  gtk_widget_set_sensitive(item, FALSE);
  append(menu, item);
}

void append_separator(GtkWidget* menu) { append(menu, gtk_separator_menu_item_new()); }

void on_nav(GtkMenuItem*, gpointer url) { send_nav(*static_cast<std::string*>(url)); }
// The destroy notify for the handler data. GLib calls it when the handler is disconnected, for
// instance when the item is destroyed, which frees the heap copy of the address.
void free_url(gpointer url, GClosure*) { delete static_cast<std::string*>(url); }

void append_entries(GtkWidget* menu, const char* heading, const std::vector<Entry>& entries) {
  // An empty list adds neither separator nor heading.
  if (entries.empty()) return;
  append_separator(menu);
  append_heading(menu, heading);
  for (const auto& entry : entries) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry_label(entry).c_str());
    // Each item owns its address; it goes with the item's signal handler.
    g_signal_connect_data(item, "activate", G_CALLBACK(on_nav), new std::string(entry.url), free_url,
                          GConnectFlags(0));
    append(menu, item);
  }
}

// Set when the user flips the switch: the menu then shows a choice the next state
// line may not confirm, so that line is drawn even when it repeats the last one.
bool switch_flipped = false;

void on_notifications(GtkCheckMenuItem* item, gpointer) {
  switch_flipped = true;
  send_notifications(gtk_check_menu_item_get_active(item));
}
void on_open(GtkMenuItem*, gpointer) { send_open(); }
void on_quit(GtkMenuItem*, gpointer) { send_quit(); }

}  // namespace

GtkWidget* build_tray_menu(const TrayState& state) {
  // A fresh menu shows exactly its state, so the flag left by the previous menu is cleared.
  switch_flipped = false;
  GtkWidget* menu = gtk_menu_new();
  append_heading(menu, connection_label(state.conn));
  append_entries(menu, "Listening", state.listening);
  append_entries(menu, "Recent", state.recent);
  append_separator(menu);

  GtkWidget* notifications = gtk_check_menu_item_new_with_label("Notifications");
  // Set before connecting, so that showing the state sends no action.
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(notifications), state.notifications);
  g_signal_connect(notifications, "toggled", G_CALLBACK(on_notifications), nullptr);
  append(menu, notifications);

  GtkWidget* open = gtk_menu_item_new_with_label("Open Tessvane");
  g_signal_connect(open, "activate", G_CALLBACK(on_open), nullptr);
  append(menu, open);
  GtkWidget* quit = gtk_menu_item_new_with_label("Quit");
  g_signal_connect(quit, "activate", G_CALLBACK(on_quit), nullptr);
  append(menu, quit);
  return menu;
}

bool menu_shows_its_state() { return !switch_flipped; }

const char* tray_icon_name(const TrayState& state) {
  // Any conn but "ok", empty included, shows the offline icon whatever pending says.
  if (state.conn != "ok") return "network-offline";
  return state.pending ? "mail-unread" : "mail-read";
}

}  // namespace tessvane::helper
