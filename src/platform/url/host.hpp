#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tessvane::platform::url {

// The host parser: the serialised host (domain, dotted IPv4, "[IPv6]" or, for
// a non-special URL, an opaque host), or nullopt on failure.
std::optional<std::string> parse_host(std::string_view input, bool is_opaque);

}  // namespace tessvane::platform::url
