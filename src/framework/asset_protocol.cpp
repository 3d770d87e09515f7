/*
 * Answers requests of the embedded-asset protocol in two stages. resolve_asset decodes the request
 * path, searches the asset table through a fallback list and picks a content type from the matched
 * name. load_asset then decompresses the entry, and serve_asset runs both in order.
 */
#include "framework/asset_protocol.hpp"

#include "platform/text.hpp"

namespace tessvane::framework {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percent_decode(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" not followed by two hex digits, as in "%zz" or at the end of the text, is kept as a
    // literal character.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  return platform::utf8_lossy(bytes);
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string content_type_for(std::string_view name) {
  // Suffixes compare with case, so "INDEX.HTML" gets the octet-stream type.
  if (ends_with(name, ".html") || ends_with(name, ".htm")) return "text/html";
  if (ends_with(name, ".js") || ends_with(name, ".mjs")) return "text/javascript";
  if (ends_with(name, ".css")) return "text/css";
  if (ends_with(name, ".json")) return "application/json";
  if (ends_with(name, ".svg")) return "image/svg+xml";
  if (ends_with(name, ".png")) return "image/png";
  if (ends_with(name, ".ttf")) return "font/ttf";
  if (ends_with(name, ".woff2")) return "font/woff2";
  return "application/octet-stream";
}

Result<ResolvedAsset> resolve_asset(const Assets& assets, std::string_view request_path) {
  std::string_view raw = request_path;
  // Only one trailing slash is removed, and that happens before decoding.
  if (!raw.empty() && raw.back() == '/') raw.remove_suffix(1);
  std::string path = percent_decode(raw);
  if (path.empty())
    path = "index.html";
  else if (path.front() == '/')
    path.erase(0, 1);

  // For "docs" the keys tried are "/docs", "/docs.html", "/docs/index.html" and finally
  // "/index.html", so an unknown path fails only when index.html itself is missing.
  for (const std::string& candidate :
       {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    // The type comes from the candidate that matched, so the index.html fallback is served as
    // text/html.
    if (const AssetEntry* entry = assets.find("/" + candidate))
      return ResolvedAsset{*entry, content_type_for(candidate)};
  }
  return fail("asset not found: " + path);
}

Result<ServedAsset> load_asset(const ResolvedAsset& asset) {
  auto bytes = decompress(asset.entry);
  // The error names the entry's key, not the requested path.
  if (!bytes) return fail("asset corrupt: " + std::string(asset.entry.key));
  return ServedAsset{std::move(*bytes), asset.content_type};
}

Result<ServedAsset> serve_asset(const Assets& assets, std::string_view request_path) {
  auto resolved = resolve_asset(assets, request_path);
  if (!resolved) return fail(std::move(resolved.error()));
  return load_asset(*resolved);
}

}  // namespace tessvane::framework
