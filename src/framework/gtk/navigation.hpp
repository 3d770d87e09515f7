#pragma once
#include <optional>
#include <string_view>

namespace tessvane::framework::gtk {

// What becomes of a page-started navigation when WebKit asks about it. WebKitGTK 2.50
// does not say there whether it is for the top frame or for a frame inside the page.
enum class NavigationStage {
  // It goes ahead: the top frame's web addresses of other hosts are blocked before
  // their request leaves and handed to the navigation handler then, and a load that
  // fails in the top frame is handed to it too; a frame's is its own.
  Load,
  // Put to the navigation handler now.
  AskNow,
  Refuse,
};

// Addresses a page can show go ahead. Other schemes never load and are refused
// outside a user's gesture; in one, a link or form is let through to fail, which only
// in the top frame reaches the handler, and a script's navigation is asked at once.
NavigationStage navigation_stage(std::string_view uri, bool link_or_form, bool user_gesture);

// True when the address is an http or https one.
bool is_web_address(std::string_view uri);

// Whether a redirected request is the top frame's, from its Sec-Fetch-Dest header;
// without one, the top frame's is the one whose address the view already shows.
bool top_frame_redirect(std::optional<std::string_view> fetch_dest, bool view_shows_uri);

}  // namespace tessvane::framework::gtk
