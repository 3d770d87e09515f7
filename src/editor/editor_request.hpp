#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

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

// The present members in declared order; absent ones left out.
std::string serialize_editor_request(const EditorRequest& request);

// Reads the request from a link's query (form-urlencoded; the last occurrence of a
// name wins).
EditorRequest editor_request_from_query(const platform::url::Url& url);

// A signed 64-bit decimal: one optional sign, then digits only.
std::optional<std::int64_t> parse_signed_decimal(std::string_view text);

// The request waiting for the editor page to ask for it.
struct EditorPending {
  std::mutex lock;
  std::optional<EditorRequest> request;
};

void store_pending_request(EditorPending& pending, EditorRequest request);
std::optional<EditorRequest> take_pending_request(EditorPending& pending);

}  // namespace tessvane::editor
