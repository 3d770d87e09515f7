#pragma once
#include <string_view>

namespace tessvane::shell {

// The board service this build talks to; a build for another service sets the
// CMake cache variables of the same names.
inline constexpr std::string_view public_base_url = TESSVANE_PUBLIC_BASE_URL;
inline constexpr std::string_view mesh_base_url = TESSVANE_MESH_BASE_URL;

}  // namespace tessvane::shell
