#pragma once
#include <chrono>
#include <expected>
#include <optional>

#include "platform/http/http_client.hpp"

namespace tessvane::platform::http {

// One request and its one answer on a new libcurl handle, nothing followed.
// `hop.url` is already in normal form and its headers already checked; `deadline`
// is when the whole exchange (all its hops) must be over.
std::expected<Response, Error> exchange_once(
    const Request& hop, std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace tessvane::platform::http
