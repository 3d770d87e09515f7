#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace tessvane::editor {

// How long the artifact exchanges may take. The service answers them at once, so a
// minute without a byte moving means it is gone; and an answer that keeps moving,
// a byte now and then, still has to be over within the whole exchange's time.
struct ArtifactLimits {
  std::chrono::seconds stall{60};
  std::chrono::milliseconds whole{std::chrono::minutes(2)};
};
inline constexpr ArtifactLimits artifact_limits{};

// The artifact's text at `src`, which must be on the base address's origin.
// Anonymous, nothing followed: a redirect answer is an error, not the text.
std::expected<std::string, std::string> artifact_fetch_blocking(std::string src,
                                                                const ArtifactLimits& limits = artifact_limits);

// Uploads `content` as the card's file with the API token; the saved file's
// address, or nothing when the service names none (an answer 204 included). A
// redirect answer is an error: the upload is not sent anywhere else.
std::expected<std::optional<std::string>, std::string> artifact_save_blocking(
    std::int64_t card_id, std::string content, const ArtifactLimits& limits = artifact_limits);

}  // namespace tessvane::editor
