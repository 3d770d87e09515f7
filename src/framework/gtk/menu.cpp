/*
 * Builds a GTK menu bar for each window from a MenuBar and turns item activations into framework
 * actions. MenuBars::install checks every command accelerator first, keeps the menu, then calls
 * attach on each window. attach removes the bar and accelerator group left on the native window by
 * the previous attach, then builds a fresh group and bar in which build_item gives each item its
 * label, keys and an ItemAction bound to "activate". on_activate defers the work: command items go
 * to the application's on_menu_event, and predefined items go to perform on the owning window if
 * it still exists.
 */
#include "framework/gtk/menu.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "framework/accelerator_text.hpp"
#include "framework/gtk/app.hpp"
#include "framework/gtk/main_thread.hpp"
#include "framework/gtk/webview_window.hpp"

namespace tessvane::framework::gtk {
namespace {

// Object-data keys on the native window that hold its current bar and accelerator group, so that
// the next attach can find and remove them.
constexpr const char* bar_key = "tessvane-menu-bar";
constexpr const char* accel_key = "tessvane-menu-accelerators";

struct Keys {
  guint key = 0;
  GdkModifierType modifiers{};
};

// Converts the framework's accelerator text to GTK's form, then parses it. A key of 0 from
// gtk_accelerator_parse means GTK did not recognise the key, and the failure names the original
// text.
Result<Keys> parse_keys(const std::string& text) {
  auto accelerator = x11_accelerator(text);
  if (!accelerator) return fail("menu accelerator \"" + text + "\": " + accelerator.error());
  Keys keys;
  gtk_accelerator_parse(accelerator->c_str(), &keys.key, &keys.modifiers);
  if (keys.key == 0) return fail("menu accelerator \"" + text + "\": unknown key");
  return keys;
}

// What one menu item does when chosen, for the window whose bar holds it.
struct ItemAction {
  GtkApp* app;
  // Held weakly, so that an item's handler does not keep a closed window alive; it is locked only
  // when the item is chosen.
  std::weak_ptr<WebviewWindow> window;
  MenuItem item;
};

void edit(WebviewWindow& window, const char* command) {
  webkit_web_view_execute_editing_command(window.view(), command);
}

// Hide acts on every window of the application, not just this one. The edit commands go to this
// window's web view, and Separator and HideOthers do nothing.
void perform(GtkApp& app, WebviewWindow& window, PredefinedItem item) {
  GtkWindow* native = window.native_window();
  switch (item) {
    case PredefinedItem::Separator:
    case PredefinedItem::HideOthers:  // the desktop has no "other applications" to hide
      return;
    case PredefinedItem::About: {
      const auto& configuration = app.context().configuration;
      gtk_show_about_dialog(native, "program-name", configuration.product_name.c_str(), "version",
                            configuration.version.c_str(), nullptr);
      return;
    }
    case PredefinedItem::Hide:
      for (const auto& each : app.windows()) (void)each->hide();
      return;
    case PredefinedItem::Quit:
      app.exit(0);
      return;
    case PredefinedItem::Undo:
      return edit(window, WEBKIT_EDITING_COMMAND_UNDO);
    case PredefinedItem::Redo:
      return edit(window, WEBKIT_EDITING_COMMAND_REDO);
    case PredefinedItem::Cut:
      return edit(window, WEBKIT_EDITING_COMMAND_CUT);
    case PredefinedItem::Copy:
      return edit(window, WEBKIT_EDITING_COMMAND_COPY);
    case PredefinedItem::Paste:
      return edit(window, WEBKIT_EDITING_COMMAND_PASTE);
    case PredefinedItem::SelectAll:
      return edit(window, WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case PredefinedItem::Minimize:
      gtk_window_iconify(native);
      return;
    case PredefinedItem::Maximize:
      if (gtk_window_is_maximized(native)) gtk_window_unmaximize(native);
      else gtk_window_maximize(native);
      return;
    // The state is read from the realized GdkWindow; without one, the window counts as not
    // fullscreen and is made fullscreen.
    case PredefinedItem::Fullscreen: {
      GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(native));
      const bool full = surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
      if (full) gtk_window_unfullscreen(native);
      else gtk_window_fullscreen(native);
      return;
    }
  }
}

// The lambda copies the app pointer, the weak window and the item, because the ItemAction belongs
// to the widget. attach destroys the old bar, and that frees the ItemAction, possibly before the
// deferred task runs.
void on_activate(GtkMenuItem*, gpointer data) {
  const auto& action = *static_cast<ItemAction*>(data);
  // Carried out on a later turn of the loop, outside the menu's own event handling:
  // a command may hide or open windows.
  defer_to_main([app = action.app, window = action.window, item = action.item] {
    if (const auto* command = std::get_if<CommandItem>(&item)) {
      if (app->definition().on_menu_event) app->definition().on_menu_event(*app, MenuEvent{command->id});
      return;
    }
    // The window may have closed between the choice and this turn of the loop; if it is gone or
    // destroyed, the action is dropped.
    const auto owner = window.lock();
    if (owner && !owner->destroyed()) perform(*app, *owner, std::get<PredefinedItem>(item));
  });
}

// Only bound_keys go into the accelerator group; shown_keys are just drawn on the item's accel
// label.
struct Presentation {
  std::string label;
  std::string shown_keys;  // keys the item names but does not take
  std::string bound_keys;  // keys that choose the item
};

// The edit keys are only named: the web view handles them itself, and taking them
// here would take them away from the editors inside the pages.
Presentation present(PredefinedItem item, const std::string& product) {
  // Quit is the only predefined item whose keys are bound; the edit items only show theirs.
  switch (item) {
    case PredefinedItem::Separator: return {};
    case PredefinedItem::About: return {"About " + product, "", ""};
    case PredefinedItem::Hide: return {"Hide " + product, "", ""};
    case PredefinedItem::HideOthers: return {"Hide Others", "", ""};
    case PredefinedItem::Quit: return {"Quit " + product, "", "Ctrl+Q"};
    case PredefinedItem::Undo: return {"Undo", "Ctrl+Z", ""};
    case PredefinedItem::Redo: return {"Redo", "Ctrl+Shift+Z", ""};
    case PredefinedItem::Cut: return {"Cut", "Ctrl+X", ""};
    case PredefinedItem::Copy: return {"Copy", "Ctrl+C", ""};
    case PredefinedItem::Paste: return {"Paste", "Ctrl+V", ""};
    case PredefinedItem::SelectAll: return {"Select All", "Ctrl+A", ""};
    case PredefinedItem::Minimize: return {"Minimize", "", ""};
    case PredefinedItem::Maximize: return {"Maximize", "", ""};
    case PredefinedItem::Fullscreen: return {"Fullscreen", "", ""};
  }
  // Reached only for a value outside the enumerators; it gives an item with an empty label and no
  // keys.
  return {};
}

GtkWidget* build_item(GtkApp& app, WebviewWindow& window, GtkAccelGroup* accelerators, const MenuItem& item) {
  const auto* predefined = std::get_if<PredefinedItem>(&item);
  // Separators get no label, keys or activate handler.
  if (predefined && *predefined == PredefinedItem::Separator) return gtk_separator_menu_item_new();

  Presentation look;
  bool enabled = true;
  if (const auto* command = std::get_if<CommandItem>(&item)) {
    // A command item binds its own accelerator and keeps its enabled flag; predefined items take
    // their look from present.
    look = {command->label, "", command->accelerator};
    enabled = command->enabled;
  } else {
    look = present(std::get<PredefinedItem>(item), app.context().configuration.product_name);
  }
  GtkWidget* widget = gtk_menu_item_new_with_label(look.label.c_str());
  gtk_widget_set_sensitive(widget, enabled);
  // Every accelerator was checked when the menu was installed.
  if (!look.bound_keys.empty()) {
    const auto keys = parse_keys(look.bound_keys);
    // If parsing fails here, the item simply has no keys rather than reporting an error.
    if (keys)
      gtk_widget_add_accelerator(widget, "activate", accelerators, keys->key, keys->modifiers, GTK_ACCEL_VISIBLE);
  } else if (!look.shown_keys.empty()) {
    const auto keys = parse_keys(look.shown_keys);
    // The child of a label menu item is expected to be a GtkAccelLabel; the check keeps the key
    // text off any other child.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    if (keys && GTK_IS_ACCEL_LABEL(label))
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), keys->key, keys->modifiers);
  }
  // The destroy notify frees the ItemAction when the handler is disconnected or the widget is
  // finalized. shared_from_this requires that the window be owned by a shared_ptr.
  g_signal_connect_data(widget, "activate", G_CALLBACK(on_activate),
                        new ItemAction{&app, window.shared_from_this(), item},
                        [](gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); }, GConnectFlags{});
  return widget;
}

}  // namespace

Status MenuBars::install(MenuBar menu) {
  // Every accelerator is checked before anything changes, so a menu with an unknown key, such as
  // "Ctrl+Foo", leaves the current menu and every bar as they were.
  for (const auto& submenu : menu.submenus)
    for (const auto& item : submenu.items)
      if (const auto* command = std::get_if<CommandItem>(&item); command && !command->accelerator.empty())
        if (auto keys = parse_keys(command->accelerator); !keys) return fail(keys.error());
  menu_ = std::move(menu);
  // Every window the application lists is taken to be a WebviewWindow.
  for (const auto& window : app_.windows()) attach(static_cast<WebviewWindow&>(*window));
  return {};
}

void MenuBars::attach(WebviewWindow& window) {
  // Before any install there is no menu, so windows created then get no bar; windows already
  // destroyed are skipped.
  if (!menu_ || window.destroyed()) return;
  GtkWindow* native = window.native_window();
  if (auto* old_bar = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(native), bar_key)))
    gtk_widget_destroy(old_bar);
  if (auto* old_keys = static_cast<GtkAccelGroup*>(g_object_get_data(G_OBJECT(native), accel_key)))
    gtk_window_remove_accel_group(native, old_keys);

  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_window_add_accel_group(native, accelerators);
  // The window takes the group's only reference. Setting this key on a later attach unrefs the old
  // group after it has been removed from the window above.
  g_object_set_data_full(G_OBJECT(native), accel_key, accelerators, g_object_unref);

  GtkWidget* bar = gtk_menu_bar_new();
  for (const auto& submenu : menu_->submenus) {
    GtkWidget* title = gtk_menu_item_new_with_label(submenu.title.c_str());
    GtkWidget* items = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(items), accelerators);
    for (const auto& item : submenu.items)
      gtk_menu_shell_append(GTK_MENU_SHELL(items), build_item(app_, window, accelerators, item));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), items);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), title);
  }
  // The window's child is taken to be a box. The bar is packed and then moved to position 0, so it
  // sits above everything else in the box.
  GtkWidget* layout = gtk_bin_get_child(GTK_BIN(native));
  gtk_box_pack_start(GTK_BOX(layout), bar, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(layout), bar, 0);
  // This is plain data without a destroy notify: the box owns the bar, and the next attach
  // destroys it with gtk_widget_destroy.
  g_object_set_data(G_OBJECT(native), bar_key, bar);
  gtk_widget_show_all(bar);
}

}  // namespace tessvane::framework::gtk
