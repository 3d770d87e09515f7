#include "framework/gtk/navigation.hpp"

#include <array>

#include "framework/asset_protocol.hpp"

namespace tessvane::framework::gtk {

NavigationStage navigation_stage(std::string_view uri, bool user_gesture) {
  const auto colon = uri.find(':');
  const std::string_view scheme = colon == std::string_view::npos ? std::string_view() : uri.substr(0, colon);
  static constexpr std::array<std::string_view, 6> frame_schemes{"http", "https", asset_scheme,
                                                                  "about", "blob", "data"};
  for (const auto s : frame_schemes)
    if (scheme == s) return NavigationStage::AtResponse;
  return user_gesture ? NavigationStage::AskNow : NavigationStage::Refuse;
}

}  // namespace tessvane::framework::gtk
