#pragma once
#include <expected>
#include <string>

namespace tessvane::editor {

// Replaces the content of the file at `path` (created when missing, links written
// through) with `content`. The new content goes to a temporary file beside the
// target that then takes its place, so a save that fails part-way leaves the old
// content whole; where that cannot be done the file is written in place.
std::expected<void, std::string> write_file_blocking(const std::string& path, const std::string& content);

// The `write_file` answer: JSON null.
std::string write_file_response();

}  // namespace tessvane::editor
