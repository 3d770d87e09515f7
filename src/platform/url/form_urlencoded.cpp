/*
 * Splits application/x-www-form-urlencoded text on '&' into name and value pairs, decoding each
 * half with decode_form_text.
 */
#include "platform/text.hpp"
#include "platform/url/percent_encoding.hpp"
#include "platform/url/url.hpp"

namespace tessvane::platform::url {
namespace {

// '+' becomes a space before percent-decoding, so "%2B" still yields a literal '+'; the decoded
// bytes then pass through utf8_lossy.
std::string decode_form_text(std::string_view text) {
  std::string spaced(text);
  for (char& c : spaced)
    if (c == '+') c = ' ';
  return utf8_lossy(percent_decode(spaced));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view input) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  // The inclusive bound lets the text after the last '&' be read, after which start passes the end
  // and the loop stops; empty sequences, as in "a&&b" or empty input, add no pair.
  while (start <= input.size()) {
    auto end = input.find('&', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view sequence = input.substr(start, end - start);
    start = end + 1;
    if (sequence.empty()) continue;
    // Without '=', the whole sequence is the name and the value is empty: "a&b=1" gives ("a", "")
    // and ("b", "1").
    const auto equals = sequence.find('=');
    const std::string_view name = sequence.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : sequence.substr(equals + 1);
    pairs.emplace_back(decode_form_text(name), decode_form_text(value));
  }
  return pairs;
}

}  // namespace tessvane::platform::url
