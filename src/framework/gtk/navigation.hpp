#pragma once
#include <string_view>

namespace tessvane::framework::gtk {

// When a page-started navigation is put to the window's navigation handler.
enum class NavigationStage { AtResponse, AskNow, Refuse };

// WebKitGTK 2.50 does not say whether a navigation action is for the main frame or
// for a frame inside the page (webkit_navigation_action_is_for_main_frame is not
// released yet; this can go once it is). Addresses a frame can show are therefore
// decided when their answer arrives, where the main frame is known, so frames
// never reach the handler. Other schemes never load in a frame and are asked at
// once, but only for a user's gesture: a frame cannot launch the system's handler
// for them on its own.
NavigationStage navigation_stage(std::string_view uri, bool user_gesture);

}  // namespace tessvane::framework::gtk
