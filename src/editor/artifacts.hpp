#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace tessvane::editor {

// The longest the artifact exchanges wait with no byte moving before they give up;
// the service answers these at once, so a minute means it is gone.
inline constexpr std::chrono::seconds artifact_stall_timeout{60};

// The artifact's text at `src`, which must be on the base address's origin.
// Anonymous, nothing followed: a redirect answer's body is the text.
std::expected<std::string, std::string> artifact_fetch_blocking(std::string src);

// Uploads `content` as the card's file with the API token; the saved file's
// address, or nothing when the service names none.
std::expected<std::optional<std::string>, std::string> artifact_save_blocking(std::int64_t card_id,
                                                                              std::string content);

}  // namespace tessvane::editor
