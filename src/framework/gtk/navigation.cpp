#include "framework/gtk/navigation.hpp"

#include <algorithm>
#include <array>

#include "framework/asset_protocol.hpp"

namespace tessvane::framework::gtk {

NavigationStage navigation_stage(std::string_view uri, NavigationFrame frame, bool link_or_form,
                                 bool user_gesture) {
  if (frame == NavigationFrame::Main) return NavigationStage::AskNow;
  const auto colon = uri.find(':');
  const std::string_view scheme = colon == std::string_view::npos ? std::string_view() : uri.substr(0, colon);
  static constexpr std::array<std::string_view, 6> frame_schemes{"http", "https", asset_scheme,
                                                                  "about", "blob", "data"};
  for (const auto s : frame_schemes)
    if (scheme == s) return NavigationStage::AtResponse;
  if (frame == NavigationFrame::Sub || link_or_form) return NavigationStage::Refuse;
  return user_gesture ? NavigationStage::AskNow : NavigationStage::Refuse;
}

NavigationFrame redirect_frame(std::optional<std::string_view> fetch_dest, bool view_shows_uri) {
  if (fetch_dest) return *fetch_dest == "document" ? NavigationFrame::Main : NavigationFrame::Sub;
  return view_shows_uri ? NavigationFrame::Main : NavigationFrame::Unknown;
}

std::string TopNavigationMarks::key(Kind kind, std::string_view url) {
  url = url.substr(0, url.find('#'));
  if (kind == Kind::Form) url = url.substr(0, url.find('?'));
  return std::string(url);
}

void TopNavigationMarks::add(Kind kind, std::string_view url) {
  marks_.push_back({kind, key(kind, url)});
  if (marks_.size() > kept) marks_.pop_front();
}

void TopNavigationMarks::retract(Kind kind, std::string_view url) { (void)take(kind, url); }

bool TopNavigationMarks::take(Kind kind, std::string_view uri) {
  const auto wanted = key(kind, uri);
  const auto it = std::find_if(marks_.begin(), marks_.end(),
                               [&](const Mark& mark) { return mark.kind == kind && mark.key == wanted; });
  if (it == marks_.end()) return false;
  marks_.erase(it);
  return true;
}

}  // namespace tessvane::framework::gtk
