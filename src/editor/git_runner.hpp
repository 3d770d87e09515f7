#pragma once
#include <expected>
#include <string>
#include <vector>

namespace tessvane::editor {

// Runs git once in `folder` with `arguments` (each handed over as one argument, no
// shell) and waits for it. Success gives git's standard output decoded as UTF-8
// (invalid bytes replaced, not trimmed). A start failure gives "git: " and the
// system's text; a failed exit gives git's standard error, decoded and trimmed.
std::expected<std::string, std::string> run_git(const std::string& folder,
                                                const std::vector<std::string>& arguments);

}  // namespace tessvane::editor
