#pragma once
#include <string>
#include <string_view>

namespace tessvane::platform {

// Full Unicode lower-casing of valid UTF-8 text, without regard to language
// ("İ" becomes "i̇", a final "Σ" becomes "ς").
std::string to_lowercase(std::string_view text);

}  // namespace tessvane::platform
