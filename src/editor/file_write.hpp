#pragma once
#include <expected>
#include <string>

namespace tessvane::editor {

// Replaces the content of the file at `path` (created when missing, links written
// through) with `content`. The new content goes to a temporary file beside the
// target that then takes its place, with the old file's owner, permissions and
// extended attributes, so a save that fails part-way leaves the old content whole
// and no temporary behind; where that cannot be done for a reason other than a lack
// of space the file is written in place, once the space for the new content is
// certain. An error about a file that existed says whether its old content is
// intact. Once the application has begun to quit, no save starts.
std::expected<void, std::string> write_file_blocking(const std::string& path, const std::string& content);

// The `write_file` answer: JSON null.
std::string write_file_response();

}  // namespace tessvane::editor
