/*
 * Parses one JSON state line into a TrayState without throwing. Each helper falls back to a
 * default when a member is missing or has the wrong type.
 */
#include "helper/tray_state.hpp"

#include <nlohmann/json.hpp>

namespace tessvane::helper {
namespace {

using nlohmann::json;

std::string text_of(const json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::uint64_t count_of(const json& object, const char* name) {
  const auto it = object.find(name);
  // Negative integers and fractional numbers are not unsigned and read as 0.
  return it != object.end() && it->is_number_unsigned() ? it->get<std::uint64_t>() : 0;
}

bool flag_of(const json& object, const char* name, bool otherwise) {
  const auto it = object.find(name);
  return it != object.end() && it->is_boolean() ? it->get<bool>() : otherwise;
}

std::vector<Entry> entries_of(const json& object, const char* name) {
  std::vector<Entry> entries;
  const auto it = object.find(name);
  if (it == object.end() || !it->is_array()) return entries;
  for (const auto& item : *it) {
    // Items that are not objects are skipped; the rest keep their order.
    if (!item.is_object()) continue;
    entries.push_back({text_of(item, "title"), text_of(item, "url"), count_of(item, "work"),
                       count_of(item, "questions"), count_of(item, "staged"), count_of(item, "review")});
  }
  return entries;
}

}  // namespace

bool parse_tray_state(std::string_view line, TrayState& state) {
  // With exceptions off, malformed text yields a discarded value instead of throwing.
  const auto value = json::parse(line, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return false;
  // Every field is overwritten on success, so a member left out resets to its default. For
  // example, a line without "pending" clears a pending shown before.
  state.conn = text_of(value, "conn");
  state.listening = entries_of(value, "listening");
  state.recent = entries_of(value, "recent");
  state.notifications = flag_of(value, "notifications", true);
  state.pending = flag_of(value, "pending", false);
  return true;
}

}  // namespace tessvane::helper
