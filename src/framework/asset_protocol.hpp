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

// The file that answers a request, found without decompressing it.
struct ResolvedAsset {
  AssetEntry entry;
  std::string content_type;
};

// Finds the file for the request's path, with the protocol's fallback order.
Result<ResolvedAsset> resolve_asset(const Assets& assets, std::string_view request_path);
// Decompresses a found file: the slow half of an answer, safe on any thread.
Result<ServedAsset> load_asset(const ResolvedAsset& asset);
// Answers one request of the embedded-asset protocol for the request's path.
Result<ServedAsset> serve_asset(const Assets& assets, std::string_view request_path);

std::string content_type_for(std::string_view file_name);

}  // namespace tessvane::framework
