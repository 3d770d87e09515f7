#pragma once
#include <string>
#include <string_view>

namespace tessvane::editor {

// Writes valid UTF-8 text as one compact JSON string, byte for byte as the JSON
// library would, in a fraction of its time: a file of the editor's full 8 MiB is
// answered this way. The text must be valid UTF-8.
std::string json_string(std::string_view valid_utf8);

// Appends valid UTF-8 text to `out` as one compact JSON string, the same way.
void append_json_string(std::string& out, std::string_view valid_utf8);

}  // namespace tessvane::editor
