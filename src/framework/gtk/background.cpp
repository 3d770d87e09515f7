/*
 * Sets a start-up colour on the web view and, through a CSS provider at application priority, on
 * the window. A colour that fails to parse returns before anything changes; if the CSS fails to
 * load, the view already has its colour but the window keeps the theme's.
 */
#include "framework/gtk/background.hpp"

#include "framework/gtk/gobject_ptr.hpp"

namespace tessvane::framework::gtk {

void paint_before_page(GtkWindow* window, WebKitWebView* view, const std::string& colour) {
  GdkRGBA rgba;
  if (!gdk_rgba_parse(&rgba, colour.c_str())) return;
  webkit_web_view_set_background_color(view, &rgba);
  // The window shows through until the web view has its first frame.
  auto style = adopt(gtk_css_provider_new());
  const std::string css = "window { background-color: " + colour + "; }";
  if (!gtk_css_provider_load_from_data(style.get(), css.c_str(), -1, nullptr)) return;
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(style.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace tessvane::framework::gtk
