#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::framework {

// The local files named by a text/uri-list, in its order, as absolute paths with
// bytes that are not UTF-8 replaced. Comment lines, blank lines, addresses of other
// schemes and file: addresses on another host name no local file and are left out.
std::vector<std::string> dropped_file_paths(std::string_view uri_list);

// The payload of the file-drop event: {"paths": [...]}.
std::string drop_event_payload(const std::vector<std::string>& paths);

}  // namespace tessvane::framework
