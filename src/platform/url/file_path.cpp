#include "platform/url/percent_encoding.hpp"
#include "platform/url/url.hpp"

namespace tessvane::platform::url {

std::optional<std::filesystem::path> Url::to_file_path() const {
  if (scheme != "file" || has_opaque_path) return std::nullopt;
  if (host && !host->empty() && *host != "localhost") return std::nullopt;
  if (path.empty()) return std::filesystem::path("/");
  std::string bytes;
  for (const auto& segment : path) {
    bytes += '/';
    bytes += percent_decode(segment);
  }
  // No file name can hold a NUL; a "%00" names no file.
  if (bytes.find('\0') != std::string::npos) return std::nullopt;
  return std::filesystem::path(std::move(bytes));
}

}  // namespace tessvane::platform::url
