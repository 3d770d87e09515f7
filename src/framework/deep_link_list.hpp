#pragma once
#include <string>
#include <vector>

namespace tessvane::framework {

// The URL texts that parse, each as the URL parser writes it, in their order; the
// system may hand over text that is no URL at all, which no listener could use.
std::vector<std::string> parsed_url_list(const std::vector<std::string>& texts);

// The list as the payload of "deep-link://new-url": a JSON array of URL texts.
std::string url_list_json(const std::vector<std::string>& urls);

}  // namespace tessvane::framework
