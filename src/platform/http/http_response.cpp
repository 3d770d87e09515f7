/*
 * Lookups on a received answer: a header found by name ignoring ASCII case, and the body as text.
 */
#include "platform/http/http_client.hpp"

#include "platform/text.hpp"

namespace tessvane::platform::http {

std::optional<std::string> Response::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equals_ignore_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

std::expected<std::string, std::string> body_text(const Response& response) {
  // A failure while reading the body wins over the size checks.
  if (response.body_error) return std::unexpected(*response.body_error);
  // The size check also catches bodies read with a larger body_limit or none.
  if (response.body_overflow || response.body.size() > text_body_cap) {
    return std::unexpected("response too big for into_string");
  }
  return utf8_lossy(response.body);
}

}  // namespace tessvane::platform::http
