#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessvane::platform::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// The URL Standard's "ends in a number": the host is to be read as IPv4.
bool ends_in_number(std::string_view host);

// IPv4 in every form the Standard accepts: one to four parts, each decimal,
// octal (leading 0) or hexadecimal (leading 0x).
std::optional<std::uint32_t> parse_ipv4(std::string_view host);
std::string serialize_ipv4(std::uint32_t address);

std::optional<Ipv6Address> parse_ipv6(std::string_view text);
// Lower-case hex groups with the first longest run of two or more zero groups
// compressed to "::"; without the brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace tessvane::platform::url
