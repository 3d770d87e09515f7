#pragma once
#include <string>

namespace tessvane::editor {

// True when `path` names an existing folder, links followed. A missing path, a path
// that cannot be examined and the empty path are all "not a folder".
bool is_dir_blocking(const std::string& path);

// The `is_dir` answer: "true" or "false".
std::string is_dir_response(bool is_dir);

}  // namespace tessvane::editor
