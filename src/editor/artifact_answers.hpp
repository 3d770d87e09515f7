#pragma once
#include <expected>
#include <optional>
#include <string>

#include "platform/http/http_client.hpp"

namespace tessvane::editor {

// Whether the status is a redirect's (3xx): the artifact exchanges follow none.
bool is_redirect(int status);

// "redirect to ADDRESS not followed" (or "redirect not followed" without an
// address): the address a redirect answer names is shown, never asked.
std::string redirect_refusal(const platform::http::Response& answer);

// What the answer to a save means: the saved file's address (absolute as given, or
// a path after `base`), nothing (an answer 204, or one that names no address), or
// the error text: "save N: …" for an error status or a redirect, "save: read: …"
// for a body that cannot be read as one JSON document or is over the text cap.
std::expected<std::optional<std::string>, std::string> read_save_answer(const platform::http::Response& answer,
                                                                        const std::string& base);

}  // namespace tessvane::editor
