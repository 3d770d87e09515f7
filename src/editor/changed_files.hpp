#pragma once
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessvane::editor {

struct ChangedFile {
  std::string path;    // relative to the repository's top folder
  std::string status;  // one character of git's status field; "U" for untracked
};

// Every file of the checkout at `root` that differs from the revision `base`
// (staged and unstaged alike, renames detected), then the untracked files. Only the
// diff can fail the call.
std::expected<std::vector<ChangedFile>, std::string> changed_files_blocking(const std::string& root,
                                                                            const std::string& base);

// Reads `git diff --name-status -z` output; a last record that lacks its path is
// dropped.
std::vector<ChangedFile> parse_name_status(std::string_view output);

nlohmann::ordered_json serialize_changed_file(const ChangedFile& file);

// The `changed_files` answer: a compact JSON array of objects.
std::string changed_files_response(const std::vector<ChangedFile>& files);

}  // namespace tessvane::editor
