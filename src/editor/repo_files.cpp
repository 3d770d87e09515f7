#include "editor/repo_files.hpp"

#include "editor/git_fields.hpp"
#include "editor/git_runner.hpp"
#include "editor/json_text.hpp"

namespace tessvane::editor {

std::expected<std::vector<std::string>, std::string> repo_files_blocking(const std::string& root) {
  auto listing = run_git(root, {"ls-files", "-z", "--cached", "--others", "--exclude-standard"});
  if (!listing) return std::unexpected(std::move(listing.error()));
  const auto fields = split_nul_fields(*listing);
  return std::vector<std::string>(fields.begin(), fields.end());
}

std::string repo_files_response(const std::vector<std::string>& paths) {
  return json_string_array(paths);
}

}  // namespace tessvane::editor
