#pragma once
#include <string_view>

namespace tessvane::framework {

// The framework layer's own version, apart from the application's: a page asks for it
// to know which bridge it talks to.
inline constexpr std::string_view framework_version = "1.0.0";

}  // namespace tessvane::framework
