/*
 * Runs arbitrary bytes, decoded with invalid UTF-8 replaced, through parse_worktree_list and
 * rebuilds the expected paths by splitting the text at NUL itself. There must be one entry per
 * field that begins "worktree ", in order, with each path equal to the rest of its field and no
 * NUL in any branch. The entries are then put into a RepoInfo, written by repo_info_response and
 * parsed back, and must come out unchanged.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/repo_info.hpp"
#include "platform/text.hpp"
#include "tests/fuzz/fuzz_check.hpp"

// git worktree list --porcelain -z output, decoded as the git runner decodes it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace editor = tessvane::editor;
  const std::string output =
      tessvane::platform::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto worktrees = editor::parse_worktree_list(output);

  // Each "worktree " field opens an entry whose path is the rest of the field,
  // whole: line feeds, carriage returns and blanks included.
  std::vector<std::string> paths;
  // Text after the last NUL still counts as a field, and start = end + 1 moves past the end of the
  // text, which ends the loop.
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find('\0', start);
    if (end == std::string::npos) end = output.size();
    const std::string_view field = std::string_view(output).substr(start, end - start);
    // 9 is the length of "worktree ", so only the text after the keyword and its blank is kept.
    if (field.starts_with("worktree ")) paths.emplace_back(field.substr(9));
    start = end + 1;
  }
  fuzz_check(worktrees.size() == paths.size(), "one entry per worktree field", output);
  for (std::size_t i = 0; i < worktrees.size(); ++i) {
    fuzz_check(worktrees[i].path == paths[i], "path is not the rest of its field", output, worktrees[i].path);
    fuzz_check(worktrees[i].branch.find('\0') == std::string::npos, "NUL in a branch", output,
               worktrees[i].branch);
  }

  editor::RepoInfo info;
  // The info gets a root in both cases: the first entry's path, or "/r" when no entry was read.
  info.root = info.main_root = worktrees.empty() ? std::string("/r") : worktrees.front().path;
  info.worktrees = worktrees;
  const auto answer = nlohmann::json::parse(editor::repo_info_response(info), nullptr, false);
  // Parsing with exceptions off gives a discarded value on failure, and that value is not an
  // object.
  fuzz_check(answer.is_object() && answer["worktrees"].size() == worktrees.size(), "answer lost entries", output);
  for (std::size_t i = 0; i < worktrees.size(); ++i) {
    fuzz_check(answer["worktrees"][i]["path"] == worktrees[i].path &&
                   answer["worktrees"][i]["branch"] == worktrees[i].branch,
               "answer differs from the entry", output, worktrees[i].path);
  }
  return 0;
}
