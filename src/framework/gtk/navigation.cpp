/*
 * Sorts page-started navigations by address scheme and tells whether a redirected request belongs
 * to the top frame.
 */
#include "framework/gtk/navigation.hpp"

#include <array>

#include "framework/asset_protocol.hpp"

namespace tessvane::framework::gtk {
namespace {

// Takes everything before the first colon; an address without one gives an empty scheme, which
// matches no page scheme. The match is case-sensitive.
std::string_view scheme_of(std::string_view uri) {
  const auto colon = uri.find(':');
  return colon == std::string_view::npos ? std::string_view() : uri.substr(0, colon);
}

}  // namespace

bool is_web_address(std::string_view uri) {
  const auto scheme = scheme_of(uri);
  return scheme == "http" || scheme == "https";
}

NavigationStage navigation_stage(std::string_view uri, bool link_or_form, bool user_gesture) {
  static constexpr std::array<std::string_view, 6> page_schemes{"http", "https", asset_scheme,
                                                                 "about", "blob", "data"};
  for (const auto scheme : page_schemes)
    if (scheme_of(uri) == scheme) return NavigationStage::Load;
  // For example, "mailto:x" is refused without a gesture. With a gesture, a link to it loads (and
  // fails), while a script's navigation to it is asked now.
  if (!user_gesture) return NavigationStage::Refuse;
  return link_or_form ? NavigationStage::Load : NavigationStage::AskNow;
}

bool top_frame_redirect(std::optional<std::string_view> fetch_dest, bool view_shows_uri) {
  // The header decides whenever it is present, even if the view already shows the address.
  if (fetch_dest) return *fetch_dest == "document";
  return view_shows_uri;
}

}  // namespace tessvane::framework::gtk
