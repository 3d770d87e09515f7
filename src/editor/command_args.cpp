/*
 * Reads the typed arguments of an editor command from the page's payload, which holds either JSON
 * or raw bytes. `member` finds the named key or builds the rejection, and each reader then checks
 * the value's type. Every error comes out through `wrap` as one full sentence, and the value in it
 * is named by `describe_json_value`. Text is moved out of the payload rather than copied, so the
 * payload must be the caller's own and mutable.
 */
#include "editor/command_args.hpp"

#include <charconv>

#include "editor/editor_request.hpp"
#include "platform/text.hpp"

namespace tessvane::editor {
namespace {

// Fixed notation, not exponent form: 12.0 prints as "12", which then becomes "12.0"; 2.5 prints as
// "2.5" and is left alone.
std::string floating_point_text(double value) {
  char buf[512];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string text(buf, result.ptr);
  // A whole number still shows that it was written as a float.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// For example, key "path" and command "read_file" give "invalid args `path` for command
// `read_file`: " followed by the reason.
std::string wrap(const std::string& command, const char* key, const std::string& reason) {
  return "invalid args `" + std::string(key) + "` for command `" + command + "`: " + reason;
}

// The member for the key, or the rejection text when the payload cannot give one.
std::expected<const nlohmann::json*, std::string> member(const std::string& command,
                                                         const Payload& payload, const char* key) {
  // A bytes payload has no keys at all, so it is refused before any lookup.
  if (std::holds_alternative<framework::Bytes>(payload))
    return std::unexpected(wrap(command, key,
                                "command " + command + " expected a value for key " + key +
                                    " but the IPC call used a bytes payload"));
  const auto& json = std::get<nlohmann::json>(payload);
  // A payload that is JSON but not an object, such as an array or a number, is reported just as a
  // missing key is.
  const auto it = json.is_object() ? json.find(key) : json.end();
  if (!json.is_object() || it == json.end())
    return std::unexpected(wrap(command, key, "command " + command + " missing required key " + key));
  return &*it;
}

}  // namespace

// Both integer kinds read as "integer", so 5 sent signed or unsigned reads the same; objects fall
// to the default "map".
std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case nlohmann::json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + floating_point_text(value.get<double>()) + "`";
    case nlohmann::json::value_t::string: return "string " + platform::quoted_literal(value.get_ref<const std::string&>());
    case nlohmann::json::value_t::array: return "sequence";
    default: return "map";
  }
}

std::expected<std::string, std::string> read_text_argument(const std::string& command,
                                                           Payload& payload, const char* key) {
  auto found = member(command, payload, key);
  if (!found) return std::unexpected(found.error());
  // The payload is the task's own: the text moves out of it instead of being copied.
  auto& value = const_cast<nlohmann::json&>(**found);
  if (!value.is_string())
    return std::unexpected(
        wrap(command, key, "invalid type: " + describe_json_value(value) + ", expected a string"));
  // Once moved, the payload's string is left emptied, so each key must be read only once.
  return std::move(value.get_ref<std::string&>());
}

std::expected<std::int64_t, std::string> read_signed_argument(const std::string& command,
                                                              const Payload& payload, const char* key) {
  auto found = member(command, payload, key);
  if (!found) return std::unexpected(found.error());
  const auto& value = **found;
  const auto refused = [&](const char* what) {
    return std::unexpected(wrap(command, key, std::string(what) + describe_json_value(value) + ", expected i64"));
  };
  // The JSON parser stores a non-negative integer as unsigned, so 5 takes the next branch; only
  // negative integers return here.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // 9223372036854775807 passes; 9223372036854775808 is an integer but too large, so it is
    // refused as an invalid value rather than an invalid type.
    if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
    return refused("invalid value: ");
  }
  // A page holds numbers as doubles, exact only up to 2^53: it sends a larger id as
  // its decimal digits, which are read as exactly as a JSON integer is.
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (const auto number = parse_signed_decimal(text)) return *number;
    // Text with the right form but out of range, such as "-9223372036854775809", is refused as an
    // invalid value; text like "12a" falls through and is refused as an invalid type.
    if (is_signed_decimal_text(text)) return refused("invalid value: ");
  }
  return refused("invalid type: ");
}

}  // namespace tessvane::editor
