/*
 * Parses and serialises the IPv4 and IPv6 host forms of the URL Standard. IPv4 text is split at
 * dots by split_dots, each part is read by parse_ipv4_number, and the parts are packed into 32
 * bits; ends_in_number uses the same pieces to decide whether a host is IPv4 at all. IPv6 is read
 * into eight 16-bit groups, allowing one "::" and an optional dotted tail. It is written back with
 * the longest zero run compressed.
 */
#include "platform/url/ip_address.hpp"

#include <algorithm>
#include <vector>

#include "platform/url/code_points.hpp"

namespace tessvane::platform::url {
namespace {

// Always returns at least one part, so callers may use back(): "" gives one empty part and "a..b"
// gives "a", "", "b".
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// One IPv4 part; values above 2^32 are clamped, which the range checks refuse.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  // "0x" switches to hex and a leading "0" to octal, so "010" is 8 and "08" fails; a bare "0x" has
  // no digits left and reads as 0.
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  constexpr std::uint64_t clamp = std::uint64_t{1} << 33;
  std::uint64_t value = 0;
  for (const char c : part) {
    int digit;
    if (radix == 16 && is_ascii_hex_digit(c))
      digit = hex_value(c);
    else if (radix == 10 && is_ascii_digit(c))
      digit = c - '0';
    else if (radix == 8 && c >= '0' && c <= '7')
      digit = c - '0';
    else
      return std::nullopt;
    // Clamping at 2^33 keeps value times 16 plus a digit far below the 64-bit limit, however long
    // the part is.
    value = std::min(value * radix + digit, clamp);
  }
  return value;
}

}  // namespace

bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  // One trailing dot is ignored, so "1.2.3.4." looks at "4"; an empty host has no number.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // Any all-digit last part counts even if too large, as does "0x1f"; "example.com" ends in "com",
  // which does not parse, so it stays a domain.
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  // Only a final empty part from a trailing dot is dropped; empty parts elsewhere fail in
  // parse_ipv4_number.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  // Every part but the last must fit a byte, and the last fills the remaining bytes, so with n
  // parts it must be below 2^(8*(5-n)). One part allows any 32-bit value, while four parts allow
  // up to 255. "127.1" gives 127 << 24 plus 1, which is 127.0.0.1.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

// Writes the four bytes high byte first as dotted decimal.
std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift > 0) out += '.';
  }
  return out;
}

// group is the next slot to fill and compress the slot where a "::" sits; slots a "::" skips keep
// the zero from the initialiser.
std::optional<Ipv6Address> parse_ipv6(std::string_view text) {
  Ipv6Address address{};
  std::size_t group = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  const auto done = [&] { return p >= text.size(); };
  // A leading ':' must begin "::"; a single one fails.
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++group;
  }
  while (!done()) {
    if (group == 8) return std::nullopt;
    if (at(p) == ':') {
      if (compress) return std::nullopt;
      ++p;
      compress = ++group;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // At most four hex digits form a group; a fifth digit is neither ':' nor '.' and fails below.
    while (length < 4 && !done() && is_ascii_hex_digit(at(p))) {
      value = value * 16 + hex_value(at(p));
      ++p;
      ++length;
    }
    // Digits followed by '.' are re-read from their start as an embedded IPv4 tail, which needs
    // two free groups, so it cannot begin past group 6.
    if (at(p) == '.' && !done()) {
      if (length == 0) return std::nullopt;
      p -= length;
      if (group > 6) return std::nullopt;
      int numbers_seen = 0;
      while (!done()) {
        std::optional<unsigned> ipv4_part;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4)
            ++p;
          else
            return std::nullopt;
        }
        // Each dotted number is decimal, at most 255 and without leading zeros ("01" fails); two
        // numbers fill one group, and exactly four are needed.
        if (done() || !is_ascii_digit(at(p))) return std::nullopt;
        while (!done() && is_ascii_digit(at(p))) {
          const unsigned number = at(p) - '0';
          if (!ipv4_part)
            ipv4_part = number;
          else if (*ipv4_part == 0)
            return std::nullopt;
          else
            ipv4_part = *ipv4_part * 10 + number;
          if (*ipv4_part > 255) return std::nullopt;
          ++p;
        }
        address[group] = static_cast<std::uint16_t>(address[group] * 0x100 + *ipv4_part);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++group;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    // A ':' after a group must be followed by more text, so "1::2:" fails.
    if (!done() && at(p) == ':') {
      ++p;
      if (done()) return std::nullopt;
    } else if (!done()) {
      return std::nullopt;
    }
    address[group] = static_cast<std::uint16_t>(value);
    ++group;
  }
  // Groups written after the "::" are moved to the end by swaps. In "1::2", 1 lands in slot 0,
  // compress is 2 and 2 lands in slot 2. One swap then moves it to slot 7, giving 1:0:0:0:0:0:0:2.
  // Without "::", all eight groups must be present.
  if (compress) {
    std::size_t swaps = group - *compress;
    group = 7;
    while (group != 0 && swaps > 0) {
      std::swap(address[group], address[*compress + swaps - 1]);
      --group;
      --swaps;
    }
  } else if (group != 8) {
    return std::nullopt;
  }
  return address;
}

// The first run of at least two zero groups wins: best starts at 1 and ties do not replace it, so
// a lone zero group is written as "0".
std::string serialize_ipv6(const Ipv6Address& address) {
  std::optional<std::size_t> compress;
  std::size_t best = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t run = 0;
    while (i + run < 8 && address[i + run] == 0) ++run;
    if (run > best) {
      best = run;
      compress = i;
    }
    i += run == 0 ? 1 : run;
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    // At the run only ":" is added, since the group before already wrote its ':', and ignore_zero
    // skips the rest of the run: [1,0,0,0,0,0,0,2] becomes "1::2".
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    std::string digits;
    // Each group is lower-case hex without leading zeros, or "0".
    for (unsigned v = address[i]; v != 0; v >>= 4) digits.insert(digits.begin(), hex[v & 0xF]);
    out += digits.empty() ? "0" : digits;
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace tessvane::platform::url
