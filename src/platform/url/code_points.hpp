/*
 * ASCII character classes and case folding, plus the code point conversions. The byte helpers
 * leave non-ASCII bytes as they are.
 */
#pragma once
#include <string>
#include <string_view>

namespace tessvane::platform::url {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_alphanumeric(char c) { return is_ascii_digit(c) || is_ascii_alpha(c); }
constexpr bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Meant for a character that passes is_ascii_hex_digit. OR-ing 0x20 lowercases a letter, so 'B'
// gives 'b' - 'a' + 10 = 11.
constexpr int hex_value(char c) {
  return is_ascii_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}
constexpr char to_ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

inline std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_ascii_lower(c);
  return out;
}

inline bool is_ascii(std::string_view text) {
  // The cast keeps bytes of 0x80 and above from reading as negative chars.
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Code points of valid UTF-8 text, and back.
std::u32string utf8_to_code_points(std::string_view text);
std::string code_points_to_utf8(std::u32string_view text);

}  // namespace tessvane::platform::url
