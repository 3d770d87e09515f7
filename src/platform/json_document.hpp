#pragma once
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessvane::platform {

// One JSON document with nothing but white space around it; nothing when the text
// is not one. The reader underneath skips a leading byte-order mark, which the
// format does not allow, so a text that starts with one is refused here. Never
// throws for any text.
std::optional<nlohmann::json> parse_json_document(std::string_view text);

}  // namespace tessvane::platform
