#pragma once
#include <string>
#include <string_view>

namespace tessvane::platform::url {

// The URL Standard's percent-encode sets; each one contains the one before it
// (except that the special-query set only adds to the query set).
enum class EncodeSet {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  form_urlencoded,
};

bool in_encode_set(unsigned char byte, EncodeSet set);

// Appends the bytes of UTF-8 text, each byte of the set written as "%XX".
void append_percent_encoded(std::string& out, std::string_view text, EncodeSet set);

// Decodes "%XX" escapes byte by byte; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace tessvane::platform::url
