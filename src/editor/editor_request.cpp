#include "editor/editor_request.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

namespace tessvane::editor {

std::string serialize_editor_request(const EditorRequest& r) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  auto text = [&](const char* name, const std::optional<std::string>& value) {
    if (value) json[name] = *value;
  };
  text("path", r.path);
  text("project", r.project);
  text("branch", r.branch);
  text("hint", r.hint);
  // The card id goes as its decimal digits: a page reads a JSON number as a double,
  // which holds integers exactly only up to 2^53, and card ids use all 64 bits.
  if (r.artifact) json["artifact"] = std::to_string(*r.artifact);
  text("src", r.src);
  text("title", r.title);
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool is_signed_decimal_text(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int64_t> parse_signed_decimal(std::string_view text) {
  if (!is_signed_decimal_text(text)) return std::nullopt;
  // Parsed with its sign so that the smallest value, whose magnitude has no positive
  // counterpart, still reads; from_chars takes a minus but no plus.
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

EditorRequest editor_request_from_query(const platform::url::Url& url) {
  EditorRequest request;
  if (!url.query) return request;
  for (auto& [name, value] : platform::url::parse_form_urlencoded(*url.query)) {
    if (name == "src") request.src = std::move(value);
    else if (name == "path") request.path = std::move(value);
    else if (name == "hint") request.hint = std::move(value);
    else if (name == "title") request.title = std::move(value);
    else if (name == "branch") request.branch = std::move(value);
    else if (name == "project") request.project = std::move(value);
    else if (name == "artifact") request.artifact = parse_signed_decimal(value);
  }
  return request;
}

void store_pending_request(EditorPending& pending, EditorRequest request) {
  std::lock_guard guard(pending.lock);
  pending.request = std::move(request);
  pending.held.clear();
  pending.page_starting = true;
}

bool hold_for_starting_page(EditorPending& pending, EditorRequest& request) {
  std::lock_guard guard(pending.lock);
  if (!pending.page_starting) return false;
  pending.held.push_back(std::move(request));
  return true;
}

TakenRequests take_pending_requests(EditorPending& pending) {
  std::lock_guard guard(pending.lock);
  pending.page_starting = false;
  return {std::exchange(pending.request, std::nullopt), std::exchange(pending.held, {})};
}

}  // namespace tessvane::editor
