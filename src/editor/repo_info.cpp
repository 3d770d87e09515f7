#include "editor/repo_info.hpp"

#include "editor/folder_test.hpp"
#include "editor/git_runner.hpp"
#include "editor/path_text.hpp"
#include "platform/text.hpp"

#include <optional>

namespace tessvane::editor {
namespace {

constexpr std::string_view worktree_prefix = "worktree ";
constexpr std::string_view branch_prefix = "branch refs/heads/";

std::string trimmed(const std::string& text) { return std::string(platform::trim_unicode(text)); }

// The path without its last component; a bare name gives the empty folder and a
// path without a parent (empty, or the root) stays as it is.
std::string parent_folder(const std::string& path) {
  std::string_view rest = path;
  while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty() || rest == "/") return path;
  const std::size_t slash = rest.rfind('/');
  if (slash == std::string_view::npos) return {};
  rest = rest.substr(0, slash);
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  return rest.empty() ? std::string("/") : std::string(rest);
}

std::string default_branch_of(const std::string& root) {
  if (auto head = run_git(root, {"symbolic-ref", "--short", "refs/remotes/origin/HEAD"})) {
    std::string_view name = platform::trim_unicode(*head);
    while (name.starts_with("origin/")) name.remove_prefix(7);
    return std::string(name);
  }
  for (const char* candidate : {"main", "master"}) {
    if (run_git(root, {"rev-parse", "--verify", "--quiet", std::string("refs/heads/") + candidate}))
      return candidate;
  }
  return "main";
}

}  // namespace

std::vector<Worktree> parse_worktree_list(std::string_view porcelain) {
  std::vector<Worktree> list;
  std::optional<Worktree> open;
  std::size_t start = 0;
  while (start < porcelain.size()) {
    std::size_t end = porcelain.find('\n', start);
    if (end == std::string_view::npos) end = porcelain.size();
    std::string_view line = porcelain.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with(worktree_prefix)) {
      if (open) list.push_back(std::move(*open));
      open = Worktree{std::string(line.substr(worktree_prefix.size())), {}};
    } else if (line.starts_with(branch_prefix) && open) {
      open->branch = std::string(line.substr(branch_prefix.size()));
    }
  }
  if (open) list.push_back(std::move(*open));
  return list;
}

std::expected<RepoInfo, std::string> repo_info_blocking(const std::string& path) {
  // Checked here as well as by the runner: cutting the last component could drop
  // the NUL and ask about a folder the page never named.
  if (holds_nul(path)) return std::unexpected(nul_path_error);
  const std::string folder = is_dir_blocking(path) ? path : parent_folder(path);
  auto top = run_git(folder, {"rev-parse", "--show-toplevel"});
  if (!top) return std::unexpected(std::move(top.error()));

  RepoInfo info;
  info.root = trimmed(*top);
  if (auto branch = run_git(info.root, {"branch", "--show-current"})) info.branch = trimmed(*branch);
  if (auto list = run_git(info.root, {"worktree", "list", "--porcelain"}))
    info.worktrees = parse_worktree_list(*list);
  info.main_root = info.worktrees.empty() ? info.root : info.worktrees.front().path;
  info.default_branch = default_branch_of(info.root);
  // The branch name comes from the repository; after --end-of-options git reads it
  // as a revision even when it begins with "-".
  if (auto base = run_git(info.root, {"merge-base", "--end-of-options", info.default_branch, "HEAD"}))
    info.merge_base = trimmed(*base);
  return info;
}

nlohmann::ordered_json serialize_worktree(const Worktree& worktree) {
  return {{"path", worktree.path}, {"branch", worktree.branch}};
}

nlohmann::ordered_json serialize_worktrees_field(const std::vector<Worktree>& worktrees) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& worktree : worktrees) array.push_back(serialize_worktree(worktree));
  return array;
}

std::string repo_info_response(const RepoInfo& info) {
  nlohmann::ordered_json object;
  object["root"] = info.root;
  object["main_root"] = info.main_root;
  object["branch"] = info.branch;
  object["default_branch"] = info.default_branch;
  object["merge_base"] = info.merge_base;
  object["worktrees"] = serialize_worktrees_field(info.worktrees);
  return object.dump();
}

}  // namespace tessvane::editor
