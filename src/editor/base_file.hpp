#pragma once
#include <expected>
#include <string>

namespace tessvane::editor {

// The content of `rel` (relative to `root`) at the revision `base`. Every failure of
// git — no git, an unknown revision, a path absent there — gives the empty text, so
// a file new since the base shows an empty left side. Content the editor would not
// open as the working file is refused with read_file's texts: over the 8 MiB cap
// (never held whole), or binary. A text holding a NUL byte is refused too, since
// git would be asked about another file.
std::expected<std::string, std::string> read_base_file_blocking(const std::string& root, const std::string& rel, const std::string& base);

// The `read_base_file` answer: one JSON string.
std::string read_base_file_response(const std::string& content);

}  // namespace tessvane::editor
