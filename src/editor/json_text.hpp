#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::editor {

// Writes valid UTF-8 text as one compact JSON string, byte for byte as the JSON
// library would, in a fraction of its time: a file of the editor's full 8 MiB is
// answered this way. The text must be valid UTF-8.
std::string json_string(std::string_view valid_utf8);

// Writes valid UTF-8 texts as one compact JSON array of strings, the same way.
std::string json_string_array(const std::vector<std::string>& valid_utf8);

}  // namespace tessvane::editor
