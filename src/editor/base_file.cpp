#include "editor/base_file.hpp"

#include "editor/file_read.hpp"
#include "editor/git_runner.hpp"
#include "editor/json_text.hpp"
#include "platform/text.hpp"

#include <algorithm>
#include <charconv>

namespace tessvane::editor {

std::expected<std::string, std::string> read_base_file_blocking(const std::string& root, const std::string& rel,
                                                                const std::string& base) {
  // The base comes from the page; after --end-of-options git reads "base:rel" as an
  // object name even when it begins with "-". Whatever it names is shown as it is
  // stored: no conversion program of the repository's runs on it.
  const std::string object = base + ":" + rel;
  const std::vector<std::string> arguments{"show", "--no-textconv", "--no-ext-diff", "--end-of-options", object};
  if (auto refusal = git_nul_refusal(root, arguments)) return std::unexpected(std::move(*refusal));
  // The same cap as the working file's, so that a large file's base is never held
  // whole either; only the size is asked of git then.
  auto shown = run_git_bounded(root, arguments, editor_size_cap);
  if (!shown) return std::string();
  if (shown->over_limit) {
    const auto size = run_git(root, {"cat-file", "-s", "--end-of-options", object});
    std::size_t bytes = editor_size_cap + 1;
    if (size) std::from_chars(size->data(), size->data() + size->size(), bytes);
    return std::unexpected(editor_over_cap_text(std::max(bytes, editor_size_cap + 1)));
  }
  if (looks_binary(shown->bytes)) return std::unexpected(binary_file_text);
  if (platform::is_valid_utf8(shown->bytes)) return std::move(shown->bytes);
  return platform::utf8_lossy(shown->bytes);
}

std::string read_base_file_response(const std::string& content) { return json_string(content); }

}  // namespace tessvane::editor
