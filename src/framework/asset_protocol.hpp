#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets.hpp"
#include "framework/status.hpp"

namespace tessvane::framework {

inline constexpr std::string_view asset_scheme = "tessvane-app";
inline constexpr std::string_view asset_host = "localhost";
inline constexpr std::string_view asset_origin = "tessvane-app://localhost";

struct ServedAsset {
  std::vector<std::uint8_t> bytes;
  std::string content_type;
};

// Answers one request of the embedded-asset protocol for the request's path.
Result<ServedAsset> serve_asset(const Assets& assets, std::string_view request_path);

std::string content_type_for(std::string_view file_name);

}  // namespace tessvane::framework
