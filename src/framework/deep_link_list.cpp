/*
 * Normalizes the URL texts the system hands over by passing each through the platform URL parser,
 * and serializes the resulting list as the JSON array that the new-url event carries.
 */
#include "framework/deep_link_list.hpp"

#include <nlohmann/json.hpp>

#include "platform/url/url.hpp"

namespace tessvane::framework {

std::vector<std::string> parsed_url_list(const std::vector<std::string>& texts) {
  std::vector<std::string> urls;
  for (const auto& text : texts)
    if (const auto url = platform::url::parse(text)) urls.push_back(url->href());
  return urls;
}

std::string url_list_json(const std::vector<std::string>& urls) {
  // Compact output with non-ASCII kept as UTF-8; invalid UTF-8 in a text becomes U+FFFD instead of
  // making the dump throw.
  return nlohmann::json(urls).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tessvane::framework
