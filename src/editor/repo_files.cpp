#include "editor/repo_files.hpp"

#include <algorithm>

#include "editor/git_fields.hpp"
#include "editor/git_runner.hpp"
#include "editor/json_text.hpp"

namespace tessvane::editor {

std::expected<RepoFiles, std::string> repo_files_blocking(const std::string& root) {
  auto listing = run_git(root, {"ls-files", "-z", "--cached", "--others", "--exclude-standard"});
  if (!listing) return std::unexpected(std::move(listing.error()));
  return RepoFiles{std::move(*listing)};
}

std::vector<std::string_view> repo_file_paths(const RepoFiles& files) { return split_nul_fields(files.listing); }

// Written straight from the listing, without a list of its paths in between.
std::string repo_files_response(const RepoFiles& files) {
  const std::string_view listing = files.listing;
  // Each NUL becomes at most the quotes and the comma between two paths; only
  // escapes can make the answer longer.
  const auto separators = static_cast<std::size_t>(std::count(listing.begin(), listing.end(), '\0'));
  std::string out;
  out.reserve(listing.size() + 2 * separators + 3 + listing.size() / 64);
  out.push_back('[');
  for_each_nul_field(listing, [&out](std::string_view path) {
    if (out.size() > 1) out.push_back(',');
    append_json_string(out, path);
  });
  out.push_back(']');
  return out;
}

}  // namespace tessvane::editor
