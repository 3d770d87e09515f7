#include "editor/repo_info.hpp"

#include "editor/folder_test.hpp"
#include "editor/git_fields.hpp"
#include "editor/git_runner.hpp"
#include "editor/path_text.hpp"

#include <optional>
#include <tuple>
#include <utility>

namespace tessvane::editor {
namespace {

constexpr std::string_view worktree_prefix = "worktree ";
constexpr std::string_view branch_prefix = "branch refs/heads/";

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

using GitAnswer = std::expected<std::string, std::string>;

bool has_line(std::string_view text, std::string_view wanted) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (text.substr(start, end - start) == wanted) return true;
    start = end + 1;
  }
  return false;
}

// The remote's HEAD when it has one; else the first of "main" and "master" that the
// repository holds as a local branch, from one listing of both; else "main".
std::string default_branch_of(const GitAnswer& remote_head, const GitAnswer& local_branches) {
  if (remote_head) {
    const std::string whole = without_line_end(*remote_head);
    std::string_view name = whole;
    while (name.starts_with("origin/")) name.remove_prefix(7);
    return std::string(name);
  }
  for (const char* candidate : {"main", "master"}) {
    const std::string wanted = std::string("refs/heads/") + candidate;
    // A listing pattern also matches the refs below it ("main/old"): only the whole
    // name counts.
    if (local_branches && has_line(*local_branches, wanted)) return candidate;
  }
  return "main";
}

}  // namespace

std::optional<std::pair<std::string, std::string>> top_and_branch(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  const std::size_t cut = text.rfind('\n');
  if (cut == std::string_view::npos) return std::nullopt;
  // A ref's name holds no white space and no line feed; the top folder may hold
  // both, at either end too, and is kept whole.
  const std::string_view head = text.substr(cut + 1);
  std::string branch = head.starts_with("refs/heads/") ? std::string(head.substr(11)) : std::string();
  return std::pair{std::string(text.substr(0, cut)), std::move(branch)};
}

std::vector<Worktree> parse_worktree_list(std::string_view porcelain) {
  std::vector<Worktree> list;
  std::optional<Worktree> open;
  for_each_nul_field(porcelain, [&](std::string_view field) {
    if (field.starts_with(worktree_prefix)) {
      if (open) list.push_back(std::move(*open));
      open = Worktree{std::string(field.substr(worktree_prefix.size())), {}};
    } else if (field.starts_with(branch_prefix) && open) {
      open->branch = std::string(field.substr(branch_prefix.size()));
    }
  });
  if (open) list.push_back(std::move(*open));
  return list;
}

std::expected<RepoInfo, std::string> repo_info_blocking(const std::string& path) {
  // Checked here as well as by the runner: cutting the last component could drop
  // the NUL and ask about a folder the page never named.
  if (holds_nul(path)) return std::unexpected(nul_path_error);
  const std::string folder = is_dir_blocking(path) ? path : parent_folder(path);
  // Every question but the merge base depends only on the repository, which git finds
  // from the folder as well as from the top folder, so they are asked at once; the top
  // folder and HEAD's branch come from one rev-parse.
  auto answers = run_git_together(folder, {
      {"rev-parse", "--show-toplevel", "--symbolic-full-name", "HEAD"},
      {"worktree", "list", "--porcelain", "-z"},
      {"symbolic-ref", "--short", "refs/remotes/origin/HEAD"},
      {"for-each-ref", "--format=%(refname)", "refs/heads/main", "refs/heads/master"},
  });
  RepoInfo info;
  if (auto both = answers[0] ? top_and_branch(*answers[0]) : std::nullopt) {
    std::tie(info.root, info.branch) = std::move(*both);
  } else {
    // HEAD names no commit yet, or there is no repository: asked apart, the top folder
    // gives the call's own failure and the branch is read without a commit.
    auto apart = run_git_together(folder, {{"rev-parse", "--show-toplevel"}, {"branch", "--show-current"}});
    if (!apart[0]) return std::unexpected(std::move(apart[0].error()));
    info.root = without_line_end(std::move(*apart[0]));
    if (apart[1]) info.branch = without_line_end(std::move(*apart[1]));
  }
  if (answers[1]) info.worktrees = parse_worktree_list(*answers[1]);
  info.main_root = info.worktrees.empty() ? info.root : info.worktrees.front().path;
  info.default_branch = default_branch_of(answers[2], answers[3]);
  // The branch name comes from the repository; after --end-of-options git reads it
  // as a revision even when it begins with "-".
  if (auto base = run_git(info.root, {"merge-base", "--end-of-options", info.default_branch, "HEAD"}))
    info.merge_base = without_line_end(std::move(*base));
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
