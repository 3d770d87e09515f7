#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tessvane::platform::url {

// RFC 3492 Punycode, without the "xn--" prefix. Encoding fails only on overflow;
// decoding fails on any malformed input.
std::optional<std::string> punycode_encode(std::u32string_view input);
std::optional<std::u32string> punycode_decode(std::string_view input);

}  // namespace tessvane::platform::url
