#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace tessvane::framework::gtk {

// Gives the window and its web view the colour ("#rrggbb") they show until the page
// paints, in place of the theme's and WebKit's own; a colour that does not parse
// changes nothing.
void paint_before_page(GtkWindow* window, WebKitWebView* view, const std::string& colour);

}  // namespace tessvane::framework::gtk
