#pragma once
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessvane::platform {

// The deepest nesting of arrays and objects taken from any text from outside (the
// outermost array or object is level 1). The JSON library copies and writes values
// recursively, so a deeper value would exhaust a thread's stack; refusing it while
// it is read means nothing deeper ever exists.
inline constexpr std::size_t json_depth_limit = 512;

struct JsonRefusal {
  bool too_deep = false;
  // What is wrong with the text, as the reader words it, or the depth limit.
  std::string text;
};

// "nested deeper than the limit of 512 levels"
std::string json_too_deep_text();

// One JSON document with nothing but white space around it, nested no deeper than
// the limit. The reader underneath skips a leading byte-order mark, which the format
// does not allow, so a text that starts with one is refused here. Never throws for
// any text.
std::expected<nlohmann::json, JsonRefusal> parse_json_document(std::string_view text);

}  // namespace tessvane::platform
