#pragma once
#include <memory>

namespace tessvane::framework::gtk {

class WebviewWindow;

// The event a window's page receives for files dropped onto it.
inline constexpr const char* file_drop_event = "tessvane://drag-drop";

// Makes files dropped onto the window's view reach its page as the file-drop event
// instead of replacing the page by the file, and keeps a dropped link from replacing
// an embedded page; other dropped content keeps the view's own handling (a link
// dropped on a web page is a navigation like any other). On the main thread, right
// after the view is built.
void install_file_drop(const std::shared_ptr<WebviewWindow>& window);

}  // namespace tessvane::framework::gtk
