/*
 * Implements RFC 3492 Punycode over code points. Encoding copies the basic (ASCII) code points and
 * adds '-' if there are any. It then emits each larger code point in ascending order as a
 * variable-length base-36 delta. Decoding reverses this, inserting each code point at its
 * position. Both update bias with adapt after every code point and return nullopt when 32-bit
 * arithmetic would overflow.
 */
#include "platform/url/punycode.hpp"

#include <cstdint>
#include <limits>

namespace tessvane::platform::url {
namespace {

constexpr std::uint32_t base = 36, tmin = 1, tmax = 26, skew = 38, damp = 700;
constexpr std::uint32_t initial_bias = 72, initial_n = 128;
constexpr std::uint32_t max_value = std::numeric_limits<std::uint32_t>::max();

// The delta is damped hard after the first code point and halved after later ones, scaled by the
// code point count, then divided down until it is small enough to yield the new bias.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
  delta = first ? delta / damp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((base - tmin) * tmax) / 2) {
    delta /= base - tmin;
    k += base;
  }
  return k + (base - tmin + 1) * delta / (delta + skew);
}

// Digit values 0 to 25 are 'a' to 'z' and 26 to 35 are '0' to '9'; decoding also accepts upper
// case.
char encode_digit(std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + d - 26); }

std::optional<std::uint32_t> decode_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0' + 26;
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return std::nullopt;
}

// The digit threshold at position k: k minus bias, clamped between tmin and tmax.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
  return k <= bias ? tmin : k >= bias + tmax ? tmax : k - bias;
}

}  // namespace

std::optional<std::string> punycode_encode(std::u32string_view input) {
  std::string out;
  for (const char32_t c : input)
    if (c < 0x80) out += static_cast<char>(c);
  const auto basic = static_cast<std::uint32_t>(out.size());
  std::uint32_t handled = basic;
  if (basic > 0) out += '-';
  std::uint32_t n = initial_n, delta = 0, bias = initial_bias;
  // Each pass takes the smallest code point m at or above n. delta grows by (m - n) times (handled
  // + 1), then by one for each smaller code point passed, and is written out at every occurrence
  // of m. "bücher" encodes to "bcher-kva".
  while (handled < input.size()) {
    std::uint32_t m = max_value;
    for (const char32_t c : input)
      if (c >= n && c < m) m = c;
    if (m - n > (max_value - delta) / (handled + 1)) return std::nullopt;
    delta += (m - n) * (handled + 1);
    n = m;
    for (const char32_t c : input) {
      if (c < n && ++delta == 0) return std::nullopt;
      if (c != n) continue;
      std::uint32_t q = delta;
      for (std::uint32_t k = base;; k += base) {
        const std::uint32_t t = threshold(k, bias);
        if (q < t) break;
        // Each digit at or above threshold t carries part of q, and the final digit, below t, ends
        // the number.
        out += encode_digit(t + (q - t) % (base - t));
        q = (q - t) / (base - t);
      }
      out += encode_digit(q);
      bias = adapt(delta, handled + 1, handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}

std::optional<std::u32string> punycode_decode(std::string_view input) {
  std::u32string out;
  // The last '-' splits the basic prefix, which must be ASCII, from the deltas; with no '-' the
  // whole input is deltas.
  const auto delimiter = input.rfind('-');
  std::size_t pos = 0;
  if (delimiter != std::string_view::npos) {
    for (std::size_t i = 0; i < delimiter; ++i) {
      if (static_cast<unsigned char>(input[i]) >= 0x80) return std::nullopt;
      out += static_cast<char32_t>(input[i]);
    }
    pos = delimiter + 1;
  }
  std::uint32_t n = initial_n, i = 0, bias = initial_bias;
  while (pos < input.size()) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = base;; k += base) {
      if (pos >= input.size()) return std::nullopt;
      const auto digit = decode_digit(input[pos++]);
      if (!digit) return std::nullopt;
      // Overflow is checked before adding digit times w and before w grows.
      if (*digit > (max_value - i) / w) return std::nullopt;
      i += *digit * w;
      const std::uint32_t t = threshold(k, bias);
      if (*digit < t) break;
      if (w > max_value / (base - t)) return std::nullopt;
      w *= base - t;
    }
    const auto length = static_cast<std::uint32_t>(out.size() + 1);
    bias = adapt(i - old_i, length, old_i == 0);
    // i counts positions across all insertions: dividing by the new length gives how far n moves,
    // and the remainder gives the index to insert at.
    if (i / length > max_value - n) return std::nullopt;
    n += i / length;
    i %= length;
    // Results above U+10FFFF, surrogates, and code points that would be basic are refused.
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF) || n < 0x80) return std::nullopt;
    out.insert(out.begin() + i, static_cast<char32_t>(n));
    ++i;
  }
  return out;
}

}  // namespace tessvane::platform::url
