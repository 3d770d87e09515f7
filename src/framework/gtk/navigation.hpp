#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tessvane::framework::gtk {

// WebKitGTK 2.50 does not say whether a navigation action is for the main frame or
// for a frame inside the page (webkit_navigation_action_is_for_main_frame is not
// released yet; NavigationFrame and the marks below can go once it is). What can be
// told before the request leaves: the top document announces its own links and forms
// (navigation_watch.js), and a redirected request carries its fetch destination.
enum class NavigationFrame { Main, Sub, Unknown };

// When a page-started navigation is put to the window's navigation handler.
enum class NavigationStage { AskNow, AtResponse, Refuse };

// The main frame is asked at once. Addresses a frame can show are otherwise decided
// when their answer arrives, where the main frame is known, so frames never reach
// the handler. Other schemes never load in a frame: they are asked at once for a
// script's navigation made in a user's gesture, and refused for a link or form that
// the top document did not announce (one inside a frame).
NavigationStage navigation_stage(std::string_view uri, NavigationFrame frame, bool link_or_form,
                                 bool user_gesture);

// The frame of a redirected request, from its Sec-Fetch-Dest header; without one,
// the main frame is the one whose address the view already shows.
NavigationFrame redirect_frame(std::optional<std::string_view> fetch_dest, bool view_shows_uri);

// The links and forms the top document announced and whose navigation has not been
// asked about yet. A form is matched without its query, which a GET form replaces.
class TopNavigationMarks {
 public:
  enum class Kind { Link, Form };

  void add(Kind kind, std::string_view url);
  void retract(Kind kind, std::string_view url);
  // True, using the mark up, when the top document announced this navigation.
  bool take(Kind kind, std::string_view uri);
  void clear() { marks_.clear(); }

 private:
  struct Mark {
    Kind kind;
    std::string key;
  };
  static std::string key(Kind kind, std::string_view url);

  // Announcements whose navigation never came (a download, a page that navigated
  // otherwise) are dropped oldest first.
  static constexpr std::size_t kept = 16;
  std::deque<Mark> marks_;
};

}  // namespace tessvane::framework::gtk
