#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "framework/invoke.hpp"

namespace tessvane::editor {

using Payload = std::variant<nlohmann::json, framework::Bytes>;

// One argument of an editor command, read from the page's payload. The error is the
// whole rejection text: "invalid args `key` for command `name`: reason".
std::expected<std::string, std::string> read_text_argument(const std::string& command,
                                                           Payload& payload, const char* key);
// A signed 64-bit integer: a JSON integer, or a text of its decimal digits (as in
// links: one optional sign, then digits).
std::expected<std::int64_t, std::string> read_signed_argument(const std::string& command,
                                                              const Payload& payload, const char* key);

// A JSON value as the JSON reader names it in its type errors: "integer `5`",
// "floating point `12.0`", "boolean `true`", "string \"x\"", "null", "sequence", "map".
std::string describe_json_value(const nlohmann::json& value);

}  // namespace tessvane::editor
