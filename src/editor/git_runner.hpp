#pragma once
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace tessvane::editor {

// Runs git once in `folder` with `arguments` (each handed over as one argument, no
// shell) and waits for it. Success gives git's standard output decoded as UTF-8
// (invalid bytes replaced, not trimmed). A start failure gives "git: " and the
// system's text; a failed exit gives git's standard error, decoded and trimmed.
// A folder or argument holding a NUL byte is refused before git starts.
std::expected<std::string, std::string> run_git(const std::string& folder,
                                                const std::vector<std::string>& arguments);

// Runs git once per argument list in `folder`, all at once, and waits for every one;
// the answers come in the order of the lists, each as run_git gives it.
std::vector<std::expected<std::string, std::string>> run_git_together(
    const std::string& folder, const std::vector<std::vector<std::string>>& questions);

// run_git's refusal of the folder or an argument that holds a NUL byte; nothing
// when every text is whole.
std::optional<std::string> git_nul_refusal(const std::string& folder,
                                           const std::vector<std::string>& arguments);

}  // namespace tessvane::editor
