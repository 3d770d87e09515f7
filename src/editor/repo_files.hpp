#pragma once
#include <expected>
#include <string>
#include <vector>

namespace tessvane::editor {

// Every tracked file and every untracked, not ignored, file of the checkout at
// `root`, relative to it, in git's order.
std::expected<std::vector<std::string>, std::string> repo_files_blocking(const std::string& root);

// The `repo_files` answer: a compact JSON array of strings.
std::string repo_files_response(const std::vector<std::string>& paths);

}  // namespace tessvane::editor
