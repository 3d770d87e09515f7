#pragma once
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::editor {

// The files `repo_files` lists, kept as git's NUL-separated listing (decoded as
// UTF-8): a repository of 100,000 files is one text here, not 100,000.
struct RepoFiles {
  std::string listing;
};

// Every tracked file and every untracked, not ignored, file of the checkout at
// `root`, relative to it, in git's order.
std::expected<RepoFiles, std::string> repo_files_blocking(const std::string& root);

// The listed paths in git's order, repeats kept; views into `files`.
std::vector<std::string_view> repo_file_paths(const RepoFiles& files);

// The `repo_files` answer: a compact JSON array of strings.
std::string repo_files_response(const RepoFiles& files);

}  // namespace tessvane::editor
