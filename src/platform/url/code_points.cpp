/*
 * Converts between UTF-8 bytes and a string of code points, one char32_t per character. Both
 * directions trust their input to be valid.
 */
#include "platform/url/code_points.hpp"

namespace tessvane::platform::url {

std::u32string utf8_to_code_points(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte. For C3 A9, len is 2 and 0xC3 & 0x1F is 0x03, so the
    // result is (0x03 << 6) | 0x29 = 0xE9.
    const std::size_t len = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    char32_t cp = len == 1 ? b0 : b0 & (0x3F >> (len - 1));
    for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += cp;
    i += len;
  }
  return out;
}

std::string code_points_to_utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t cp : text) {
    // Each range picks the shortest form. 0xE9 is below 0x800, so it becomes 0xC0 | 3 = C3 and
    // then 0x80 | 0x29 = A9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace tessvane::platform::url
