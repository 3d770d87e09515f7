#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/url.hpp"

namespace tessvane::editor {

// What the editor is to open; every member optional.
struct EditorRequest {
  std::optional<std::string> path;
  std::optional<std::string> project;
  std::optional<std::string> branch;
  std::optional<std::string> hint;
  std::optional<std::int64_t> artifact;
  std::optional<std::string> src;
  std::optional<std::string> title;

  bool operator==(const EditorRequest&) const = default;
};

// The present members in declared order; absent ones left out. `artifact` is a
// string of its decimal digits, so that a page reads it exactly.
std::string serialize_editor_request(const EditorRequest& request);

// Reads the request from a link's query (form-urlencoded; the last occurrence of a
// name wins).
EditorRequest editor_request_from_query(const platform::url::Url& url);

// A signed 64-bit decimal: one optional sign, then digits only.
std::optional<std::int64_t> parse_signed_decimal(std::string_view text);

// Whether `text` has the form of a signed decimal (one optional sign, then at least
// one digit), whatever its value.
bool is_signed_decimal_text(std::string_view text);

// The requests waiting for the editor page: the one its page takes when it starts,
// and those that came for the built window before the page had taken that one.
struct EditorPending {
  std::mutex lock;
  std::optional<EditorRequest> request;
  std::vector<EditorRequest> held;
  bool page_starting = false;
};

// The request for a window about to be built: it replaces whatever waited (a failed
// build's request and anything held for it), and later requests are held until the
// page has taken it.
void store_pending_request(EditorPending& pending, EditorRequest request);

// Holds the request for a page that has not taken its own yet; false when the page
// has, so that the request goes to it directly.
bool hold_for_starting_page(EditorPending& pending, EditorRequest& request);

struct TakenRequests {
  std::optional<EditorRequest> request;
  std::vector<EditorRequest> held;
};

// Empties the slot for the page that asks: its own request, then the held ones in
// the order they came. From here on requests go to the page directly.
TakenRequests take_pending_requests(EditorPending& pending);

}  // namespace tessvane::editor
