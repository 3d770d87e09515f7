/*
 * Percent-encodes bytes against the URL Standard's encode sets and decodes "%XX" escapes.
 * in_encode_set tests one byte against a set, and append_percent_encoded is the writer that the
 * URL and host parsers call.
 */
#include "platform/url/percent_encoding.hpp"

#include "platform/url/code_points.hpp"

namespace tessvane::platform::url {

bool in_encode_set(unsigned char b, EncodeSet set) {
  // Every byte below 0x20 or above 0x7E is in every set, so each byte of a non-ASCII UTF-8
  // sequence is escaped on its own.
  if (b < 0x20 || b > 0x7E) return true;
  // Each case adds its own bytes and falls through to the set it contains, so the userinfo set
  // also encodes every path byte.
  switch (set) {
    case EncodeSet::c0_control:
      return false;
    case EncodeSet::fragment:
      return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    case EncodeSet::special_query:
      if (b == '\'') return true;
      [[fallthrough]];
    case EncodeSet::query:
      return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
    case EncodeSet::form_urlencoded:
      if (b == '!' || (b >= '\'' && b <= ')') || b == '~') return true;
      [[fallthrough]];
    case EncodeSet::component:
      if ((b >= '$' && b <= '&') || b == '+' || b == ',') return true;
      [[fallthrough]];
    case EncodeSet::userinfo:
      if (b == '/' || b == ':' || b == ';' || b == '=' || b == '@' || (b >= '[' && b <= '^') ||
          b == '|')
        return true;
      [[fallthrough]];
    case EncodeSet::path:
      return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>' || b == '?' || b == '^' ||
             b == '`' || b == '{' || b == '}';
  }
  return true;
}

void append_percent_encoded(std::string& out, std::string_view text, EncodeSet set) {
  static constexpr char hex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (in_encode_set(b, set)) {
      out += '%';
      // Hex digits are upper case: a space becomes "%20" and byte 0xC3 becomes "%C3".
      out += hex[b >> 4];
      out += hex[b & 0xF];
    } else {
      out += ch;
    }
  }
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must lie before the end: "%41" becomes "A", while "%4" at the end and "%zz"
    // are copied unchanged. A decoded byte may take any value, including NUL.
    if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex_digit(text[i + 1]) &&
        is_ascii_hex_digit(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tessvane::platform::url
