/*
 * Turns the host text of a URL into its serialised form. Bracketed input goes to the IPv6 parser,
 * and opaque hosts are only checked and C0-encoded. Other input is percent-decoded, converted by
 * domain_to_ascii and checked again for forbidden bytes; when ends_in_number says so, it is then
 * reparsed as IPv4.
 */
#include "platform/url/host.hpp"

#include "platform/text.hpp"
#include "platform/url/ip_address.hpp"
#include "platform/url/percent_encoding.hpp"
#include "platform/url/url.hpp"

namespace tessvane::platform::url {
namespace {

bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0': case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

// Domains also refuse C0 controls, DEL and '%'; this check runs after decoding, so a '%' still
// present at that point makes the host fail.
bool is_forbidden_domain_code_point(char c) {
  const auto b = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || b <= 0x1F || c == '%' || b == 0x7F;
}

std::optional<std::string> parse_opaque_host(std::string_view input) {
  for (const char c : input)
    if (is_forbidden_host_code_point(c)) return std::nullopt;
  std::string out;
  append_percent_encoded(out, input, EncodeSet::c0_control);
  return out;
}

}  // namespace

std::optional<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (input.starts_with('[')) {
    // "[::1]" has its brackets removed for parse_ipv6 and put back around the serialised address.
    if (!input.ends_with(']') || input.size() < 2) return std::nullopt;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return "[" + serialize_ipv6(*address) + "]";
  }
  if (is_opaque) return parse_opaque_host(input);
  const std::string domain = utf8_lossy(percent_decode(input));
  auto ascii = domain_to_ascii(domain);
  if (!ascii || ascii->empty()) return std::nullopt;
  for (const char c : *ascii)
    if (is_forbidden_domain_code_point(c)) return std::nullopt;
  if (ends_in_number(*ascii)) {
    const auto address = parse_ipv4(*ascii);
    if (!address) return std::nullopt;
    return serialize_ipv4(*address);
  }
  return ascii;
}

}  // namespace tessvane::platform::url
