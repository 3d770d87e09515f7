#include "editor/base_file.hpp"

#include "editor/git_runner.hpp"
#include "editor/json_text.hpp"

namespace tessvane::editor {

std::expected<std::string, std::string> read_base_file_blocking(const std::string& root, const std::string& rel,
                                                                const std::string& base) {
  // The base comes from the page; after --end-of-options git reads "base:rel" as an
  // object name even when it begins with "-".
  const std::vector<std::string> arguments{"show", "--end-of-options", base + ":" + rel};
  if (auto refusal = git_nul_refusal(root, arguments)) return std::unexpected(std::move(*refusal));
  return run_git(root, arguments).value_or(std::string());
}

std::string read_base_file_response(const std::string& content) { return json_string(content); }

}  // namespace tessvane::editor
