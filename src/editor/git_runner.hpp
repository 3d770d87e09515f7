#pragma once
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace tessvane::editor {

// A setting that takes the place of the repository's own for one run of git.
struct GitSetting {
  std::string name;
  std::string value;
};

// Runs git once in `folder` with `arguments` (each handed over as one argument, no
// shell) and waits for it. Git runs with the repository's program-running settings
// off (no file-system monitor, no hooks, no signature checks, no pager, no optional
// locks), with `settings` over the repository's own. Success gives git's standard
// output decoded as UTF-8 (invalid bytes replaced, not trimmed). A start failure
// gives "git: " and the system's text; a failed exit gives git's standard error,
// decoded and trimmed. A folder or argument holding a NUL byte is refused before
// git starts.
std::expected<std::string, std::string> run_git(const std::string& folder,
                                                const std::vector<std::string>& arguments,
                                                const std::vector<GitSetting>& settings = {});

// Git's standard output as bytes, at most a limit's worth.
struct GitBytes {
  std::string bytes;
  // Git wrote more than the limit and was ended: `bytes` holds the limit's worth.
  bool over_limit = false;
};

// run_git, keeping at most `limit` bytes of the output undecoded; git is ended once
// it writes more.
std::expected<GitBytes, std::string> run_git_bounded(const std::string& folder,
                                                     const std::vector<std::string>& arguments, std::size_t limit);

// `text` without the one line feed git ends a line of output with; any other white
// space, a carriage return included, is part of what git printed.
std::string without_line_end(std::string text);

// Runs git once per argument list in `folder`, all at once, and waits for every one;
// the answers come in the order of the lists, each as run_git gives it.
std::vector<std::expected<std::string, std::string>> run_git_together(
    const std::string& folder, const std::vector<std::vector<std::string>>& questions);

// run_git's refusal of the folder or an argument that holds a NUL byte; nothing
// when every text is whole.
std::optional<std::string> git_nul_refusal(const std::string& folder,
                                           const std::vector<std::string>& arguments);

}  // namespace tessvane::editor
