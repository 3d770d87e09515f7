#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessvane::editor {

struct Worktree {
  std::string path;
  std::string branch;  // empty when detached, bare or outside refs/heads/
};

struct RepoInfo {
  std::string root;
  std::string main_root;
  std::string branch;
  std::string default_branch;
  std::string merge_base;
  std::vector<Worktree> worktrees;
};

// Everything the editor page needs about the checkout that holds `path` (a file or
// a folder). Only finding the checkout's top folder can fail; every later question
// that git cannot answer leaves its member at its fallback.
std::expected<RepoInfo, std::string> repo_info_blocking(const std::string& path);

// Reads `git worktree list --porcelain -z` output: NUL-terminated fields, each
// path whole whatever it holds.
std::vector<Worktree> parse_worktree_list(std::string_view porcelain);

// The top folder and HEAD's branch from the output of "rev-parse --show-toplevel
// --symbolic-full-name HEAD": the top folder may itself hold line feeds, so HEAD's
// full name is the last line ("HEAD" when detached), and the top folder all before
// it; nothing when there are not two lines.
std::optional<std::pair<std::string, std::string>> top_and_branch(std::string_view text);

nlohmann::ordered_json serialize_worktree(const Worktree& worktree);
nlohmann::ordered_json serialize_worktrees_field(const std::vector<Worktree>& worktrees);

// The `repo_info` answer: one compact JSON object, members in declared order.
std::string repo_info_response(const RepoInfo& info);

}  // namespace tessvane::editor
