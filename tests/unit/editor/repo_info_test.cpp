#include "editor/repo_info.hpp"

#include "editor/changed_files.hpp"
#include "editor/repo_files.hpp"

#include "git_fixture.hpp"

#include <filesystem>

namespace tessvane::editor {
namespace {

using testing::GitTest;
using testing::TempFolder;

class RepoInfoTest : public GitTest {
 protected:
  TempFolder temp;
  std::string repo = temp / "repo";
  void SetUp() override { make_repo(repo, {{"a/b/c/deep.txt", "deep\n"}, {"top.txt", "top\n"}}); }
};

TEST_F(RepoInfoTest, FileSeveralFoldersDeepFindsTheTopFolder) {
  const auto info = repo_info_blocking(repo + "/a/b/c/deep.txt");
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->root, repo);
  EXPECT_EQ(info->main_root, repo);
  EXPECT_EQ(info->branch, "main");
  EXPECT_EQ(info->default_branch, "main");
  EXPECT_EQ(info->merge_base, head(repo));
  ASSERT_EQ(info->worktrees.size(), 1u);
  EXPECT_EQ(info->worktrees[0].path, repo);
  EXPECT_EQ(info->worktrees[0].branch, "main");
  EXPECT_EQ(repo_info_response(*info),
            R"({"root":")" + repo + R"(","main_root":")" + repo +
                R"(","branch":"main","default_branch":"main","merge_base":")" + head(repo) +
                R"(","worktrees":[{"path":")" + repo + R"(","branch":"main"}]})");
}

TEST_F(RepoInfoTest, FoldersAndMissingPathsInsideTheRepository) {
  for (const std::string& path : {repo, repo + "/a/b", repo + "/a/b/", repo + "/a/not-there.txt"}) {
    const auto info = repo_info_blocking(path);
    ASSERT_TRUE(info.has_value()) << path << ": " << info.error();
    EXPECT_EQ(info->root, repo) << path;
  }
}

TEST_F(RepoInfoTest, FolderGitCannotEnterFailsWithTheStartError) {
  for (const std::string& path : {repo + "/missing/file.txt", std::string(), std::string("top.txt")}) {
    const auto info = repo_info_blocking(path);
    ASSERT_FALSE(info.has_value()) << path;
    EXPECT_EQ(info.error(), "git: No such file or directory (os error 2)") << path;
  }
}

TEST_F(RepoInfoTest, FolderOutsideEveryRepositoryFailsWithGitsMessage) {
  const std::string outside = temp / "outside";
  std::filesystem::create_directories(outside);
  const auto info = repo_info_blocking(outside);
  ASSERT_FALSE(info.has_value());
  EXPECT_TRUE(info.error().starts_with("fatal: not a git repository")) << info.error();
  EXPECT_FALSE(info.error().ends_with("\n"));
}

TEST_F(RepoInfoTest, LinkedWorktreeHasItsOwnRootAndTheMainCheckoutsMainRoot) {
  const std::string linked = temp / "linked tree";
  git(repo, {"worktree", "add", "-q", "-b", "feature", linked});
  const auto info = repo_info_blocking(linked + "/top.txt");
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->root, linked);
  EXPECT_EQ(info->main_root, repo);
  EXPECT_EQ(info->branch, "feature");
  ASSERT_EQ(info->worktrees.size(), 2u);
  EXPECT_EQ(info->worktrees[0].path, repo);
  EXPECT_EQ(info->worktrees[0].branch, "main");
  EXPECT_EQ(info->worktrees[1].path, linked);
  EXPECT_EQ(info->worktrees[1].branch, "feature");
}

TEST_F(RepoInfoTest, DetachedHeadHasNoBranch) {
  git(repo, {"checkout", "-q", "--detach"});
  const auto info = repo_info_blocking(repo);
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->branch, "");
  ASSERT_EQ(info->worktrees.size(), 1u);
  EXPECT_EQ(info->worktrees[0].branch, "");
  EXPECT_EQ(info->merge_base, head(repo));
}

TEST_F(RepoInfoTest, RemoteHeadNamesTheDefaultBranch) {
  // A clone whose origin's HEAD is develop; the local develop stays one commit
  // behind, and a local main shows that the probes are not what decides.
  const std::string origin = temp / "origin";
  make_repo(origin, {{"x.txt", "x\n"}}, "develop");
  const std::string fork_point = head(origin);
  testing::put_file(origin + "/y.txt", "y\n");
  commit_all(origin, "second");
  const std::string clone = temp / "clone";
  git(temp.path(), {"clone", "-q", origin, clone});
  git(clone, {"checkout", "-q", "-b", "work", fork_point});
  testing::put_file(clone + "/z.txt", "z\n");
  commit_all(clone, "work");
  git(clone, {"branch", "-f", "develop", fork_point});
  git(clone, {"branch", "main"});

  const auto info = repo_info_blocking(clone);
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->branch, "work");
  EXPECT_EQ(info->default_branch, "develop");
  EXPECT_EQ(info->merge_base, fork_point);
}

TEST_F(RepoInfoTest, DefaultBranchFromRemoteHeadAndProbes) {
  struct Case {
    std::string remote_head;  // what refs/remotes/origin/HEAD points to; empty: none
    std::vector<std::string> local_branches;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"refs/remotes/origin/origin/trunk", {}, "trunk"},  // every leading "origin/" goes
      {"", {"master"}, "master"},
      {"", {"main", "master"}, "main"},
      {"", {"main/old", "master"}, "master"},  // a branch below "main/" is not main
      {"", {}, "main"},
  };
  for (const auto& c : cases) {
    TempFolder own;
    const std::string r = own / "r";
    make_repo(r, {{"f.txt", "f\n"}}, "work");
    for (const auto& branch : c.local_branches) git(r, {"branch", branch});
    if (!c.remote_head.empty()) {
      git(r, {"update-ref", c.remote_head, "HEAD"});
      git(r, {"symbolic-ref", "refs/remotes/origin/HEAD", c.remote_head});
    }
    const auto info = repo_info_blocking(r);
    ASSERT_TRUE(info.has_value()) << info.error();
    EXPECT_EQ(info->default_branch, c.expected) << c.remote_head;
    EXPECT_EQ(info->merge_base, c.local_branches.empty() ? "" : head(r)) << c.remote_head;
  }
}

TEST_F(RepoInfoTest, DefaultBranchBeginningWithADashIsReadAsARevision) {
  // git itself refuses such branch names, but a repository can hold them.
  git(repo, {"update-ref", "refs/heads/--all", "HEAD"});
  git(repo, {"update-ref", "refs/remotes/origin/--all", "HEAD"});
  git(repo, {"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/--all"});
  const auto info = repo_info_blocking(repo);
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->default_branch, "--all");
  EXPECT_EQ(info->merge_base, head(repo));
}

TEST_F(RepoInfoTest, RepositoryWithoutCommits) {
  const std::string fresh = temp / "fresh";
  make_repo(fresh, {});
  const auto info = repo_info_blocking(fresh);
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->root, fresh);
  EXPECT_EQ(info->branch, "main");
  EXPECT_EQ(info->default_branch, "main");
  EXPECT_EQ(info->merge_base, "");
}

TEST_F(RepoInfoTest, UnbornBranchInARepositoryWithCommits) {
  git(repo, {"checkout", "-q", "--orphan", "fresh"});
  const auto info = repo_info_blocking(repo + "/top.txt");
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->root, repo);
  EXPECT_EQ(info->branch, "fresh");
  EXPECT_EQ(info->default_branch, "main");
  EXPECT_EQ(info->merge_base, "");
  ASSERT_EQ(info->worktrees.size(), 1u);
  EXPECT_EQ(info->worktrees[0].branch, "fresh");
}

TEST_F(RepoInfoTest, HeadOutsideLocalBranchesHasNoBranch) {
  git(repo, {"update-ref", "refs/remotes/origin/x", "HEAD"});
  git(repo, {"symbolic-ref", "HEAD", "refs/remotes/origin/x"});
  const auto info = repo_info_blocking(repo);
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->branch, "");
  EXPECT_EQ(info->merge_base, head(repo));
}

TEST_F(RepoInfoTest, TopFolderHoldingALineFeed) {
  const std::string odd = temp / "two\nlines";
  make_repo(odd, {{"f.txt", "f\n"}});
  for (const std::string& branch : {"main", ""}) {
    if (branch.empty()) git(odd, {"checkout", "-q", "--detach"});
    const auto info = repo_info_blocking(odd + "/f.txt");
    ASSERT_TRUE(info.has_value()) << info.error();
    EXPECT_EQ(info->root, odd);
    EXPECT_EQ(info->branch, branch);
    EXPECT_EQ(info->merge_base, head(odd));
  }
}

TEST(WorktreeListTest, ReadsPorcelainFields) {
  using namespace std::string_literals;
  const auto list = parse_worktree_list(
      "branch refs/heads/orphan\0"
      "worktree /src/main tree\0"
      "HEAD 1111111111111111111111111111111111111111\0"
      "branch refs/heads/main\0"
      "\0"
      "worktree /src/two\nlines \r\0"
      "HEAD 2222222222222222222222222222222222222222\0"
      "detached\0"
      "\0"
      "worktree /src/remote\0"
      "branch refs/remotes/origin/x\0"
      "\0"
      "worktree /src/last\0"
      "branch refs/heads/feature/one"s);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].path, "/src/main tree");
  EXPECT_EQ(list[0].branch, "main");
  EXPECT_EQ(list[1].path, "/src/two\nlines \r");
  EXPECT_EQ(list[1].branch, "");
  EXPECT_EQ(list[2].branch, "");
  EXPECT_EQ(list[3].path, "/src/last");
  EXPECT_EQ(list[3].branch, "feature/one");
  EXPECT_TRUE(parse_worktree_list("").empty());
}

// Only the line end git adds goes: a folder whose name ends in a blank, begins with
// one or holds a line feed or a carriage return comes back whole, as the main
// checkout and as a linked worktree, and the lists of its files work in it.
TEST_F(RepoInfoTest, FolderNamesAreKeptWhole) {
  for (const std::string name : {"trail ", " lead", "carriage\r", "two\nlines", "end\n"}) {
    const std::string main = temp / ("main " + name);
    const std::string linked = temp / ("linked " + name);
    make_repo(main, {{"f.txt", "f\n"}});
    git(main, {"worktree", "add", "-q", "-b", "other", linked});
    testing::put_file(main + "/f.txt", "changed\n");

    const auto info = repo_info_blocking(main + "/f.txt");
    ASSERT_TRUE(info.has_value()) << name << ": " << info.error();
    EXPECT_EQ(info->root, main) << name;
    EXPECT_EQ(info->merge_base, head(main)) << name;
    ASSERT_EQ(info->worktrees.size(), 2u) << name;
    EXPECT_EQ(info->worktrees[0].path, main) << name;
    EXPECT_EQ(info->worktrees[1].path, linked) << name;
    EXPECT_EQ(info->worktrees[1].branch, "other") << name;

    const auto in_linked = repo_info_blocking(linked);
    ASSERT_TRUE(in_linked.has_value()) << name << ": " << in_linked.error();
    EXPECT_EQ(in_linked->root, linked) << name;
    EXPECT_EQ(in_linked->main_root, main) << name;
    EXPECT_EQ(in_linked->branch, "other") << name;

    const auto files = repo_files_blocking(info->root);
    ASSERT_TRUE(files.has_value()) << name << ": " << files.error();
    EXPECT_EQ(repo_files_response(*files), R"(["f.txt"])") << name;
    const auto changed = changed_files_blocking(info->root, "HEAD");
    ASSERT_TRUE(changed.has_value()) << name << ": " << changed.error();
    EXPECT_EQ(changed_files_response(*changed), R"([{"path":"f.txt","status":"M"}])") << name;
  }
}

}  // namespace
}  // namespace tessvane::editor
