/*
 * Reads a dropped text/uri-list line by line and parses each line as a URL, keeping it only when
 * it converts to a local file path. It also wraps the resulting paths as the file-drop event's
 * JSON object.
 */
#include "framework/drop_paths.hpp"

#include <nlohmann/json.hpp>

#include "platform/text.hpp"
#include "platform/url/url.hpp"

namespace tessvane::framework {

std::vector<std::string> dropped_file_paths(std::string_view uri_list) {
  std::vector<std::string> paths;
  while (!uri_list.empty()) {
    const auto end = uri_list.find('\n');
    std::string_view line = uri_list.substr(0, end);
    // A last line without a terminator gives npos, which empties the rest so that the loop ends
    // after it.
    uri_list = end == std::string_view::npos ? std::string_view() : uri_list.substr(end + 1);
    // Lines end in CRLF by the format's rule, in a bare LF from some senders.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto url = platform::url::parse(line);
    if (!url) continue;
    const auto path = url->to_file_path();
    // Raw path bytes may not be UTF-8; the lossy form keeps the path as text that JSON can carry.
    if (path) paths.push_back(platform::utf8_lossy(path->native()));
  }
  return paths;
}

std::string drop_event_payload(const std::vector<std::string>& paths) {
  return nlohmann::json{{"paths", paths}}.dump();
}

}  // namespace tessvane::framework
