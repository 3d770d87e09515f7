#include "platform/json_document.hpp"

namespace tessvane::platform {

std::optional<nlohmann::json> parse_json_document(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace tessvane::platform
