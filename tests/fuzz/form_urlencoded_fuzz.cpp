/*
 * Fuzzes parse_form_urlencoded. It counts the non-empty '&'-separated sequences independently and
 * requires one pair per sequence. It also requires every name and value to be valid UTF-8,
 * whatever bytes come in.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text.hpp"
#include "platform/url/url.hpp"
#include "tests/fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto pairs = tessvane::platform::url::parse_form_urlencoded(bytes);

  std::size_t sequences = 0;
  std::size_t start = 0;
  // "a=1&&b" splits into "a=1", "" and "b", so two sequences are counted.
  for (;;) {
    const auto end = bytes.find('&', start);
    const auto length = (end == std::string_view::npos ? bytes.size() : end) - start;
    if (length > 0) ++sequences;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  fuzz_check(pairs.size() == sequences, "one pair per non-empty sequence", bytes);

  for (const auto& [name, value] : pairs) {
    fuzz_check(tessvane::platform::is_valid_utf8(name), "name is not UTF-8", bytes, name);
    fuzz_check(tessvane::platform::is_valid_utf8(value), "value is not UTF-8", bytes, value);
  }
  return 0;
}
