/*
 * Checks run_git against real git processes in temporary folders. It covers how a folder that
 * cannot be entered, a git missing from the search path and a failing command become error texts,
 * and that a successful run returns its standard output with only invalid UTF-8 replaced. It also
 * checks that git variables set in the caller's environment do not redirect the run. GitRunnerTest
 * adds nothing of its own; it gives these tests GitTest's cleared git environment and its
 * make_repo helper.
 */
#include "editor/git_runner.hpp"

#include "git_fixture.hpp"

namespace tessvane::editor {
namespace {

using namespace std::string_literals;
using testing::GitTest;
using testing::TempFolder;

class GitRunnerTest : public GitTest {};

TEST_F(GitRunnerTest, FolderThatCannotBeEnteredFailsBeforeGitRuns) {
  TempFolder temp;
  // The expected text has the same "git:" prefix and OS error number as a missing git binary in
  // the next test.
  EXPECT_EQ(run_git(temp / "missing", {"status"}).error(), "git: No such file or directory (os error 2)");
  // The empty folder is entered like any other, never replaced by the current one.
  EXPECT_EQ(run_git("", {"status"}).error(), "git: No such file or directory (os error 2)");
}

TEST_F(GitRunnerTest, GitMissingFromTheSearchPathIsAStartFailure) {
  TempFolder temp;
  TempFolder empty_bin;
  tessvane::testing::ScopedEnv env;
  // With PATH naming only an empty folder, the search for git finds nothing.
  env.set("PATH", empty_bin.path());
  const auto result = run_git(temp.path(), {"--version"});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "git: No such file or directory (os error 2)");
}

TEST_F(GitRunnerTest, FailureGivesGitsOwnMessageTrimmed) {
  TempFolder outside;
  const auto result = run_git(outside.path(), {"rev-parse", "--show-toplevel"});
  ASSERT_FALSE(result.has_value());
  // Only the start of git's message is compared, and the newline git ends it with must have been
  // trimmed off.
  EXPECT_TRUE(result.error().starts_with("fatal: not a git repository")) << result.error();
  EXPECT_FALSE(result.error().ends_with("\n"));
}

TEST_F(GitRunnerTest, FailureWithoutStandardErrorIsAnEmptyErrorText) {
  TempFolder repo;
  make_repo(repo.path(), {{"a.txt", "a\n"}});
  // With --quiet, rev-parse exits non-zero without writing anything, so the error text is empty
  // rather than a made-up message.
  const auto result = run_git(repo.path(), {"rev-parse", "--verify", "--quiet", "refs/heads/absent"});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "");
}

TEST_F(GitRunnerTest, OutputKeepsItsLineBreakAndArgumentsPassUnaltered) {
  TempFolder repo;
  make_repo(repo.path(), {{"a.txt", "a\n"}});
  // One argument with a space, a quote and a glob reaches git whole and unexpanded.
  EXPECT_EQ(run_git(repo.path(), {"rev-parse", "--sq-quote", "a b*\"c"}).value(), " 'a b*\"c'\n");
}

TEST_F(GitRunnerTest, InvalidUtf8InTheOutputIsReplaced) {
  TempFolder repo;
  make_repo(repo.path(), {{"caf\xE9.txt", "x"}, {"ok\xC3\xA9.txt", "y"}});
  // The lone \xE9 is not valid UTF-8 and comes back as the three-byte replacement character, while
  // the valid two-byte sequence in the second name passes unchanged; -z keeps git from quoting
  // either name.
  EXPECT_EQ(run_git(repo.path(), {"ls-files", "-z"}).value(), "caf\xEF\xBF\xBD.txt\0ok\xC3\xA9.txt\0"s);
}

TEST_F(GitRunnerTest, StandardErrorOfASuccessfulRunIsIgnored) {
  TempFolder repo;
  make_repo(repo.path(), {{"a.txt", "a\n"}});
  // git switch reports the new branch on standard error and exits 0.
  EXPECT_EQ(run_git(repo.path(), {"switch", "-c", "third"}).value(), "");
}

TEST_F(GitRunnerTest, ARepositoryNamedByTheEnvironmentIsNeverAsked) {
  TempFolder asked;
  TempFolder other;
  make_repo(asked.path(), {{"asked.txt", "a\n"}});
  make_repo(other.path(), {{"other.txt", "o\n"}});
  // As in a terminal or a hook of the other repository.
  tessvane::testing::ScopedEnv env;
  // These name the other repository and mark it bare; the checks below pass only if none of them
  // reaches git.
  env.set("GIT_DIR", other / ".git")
      .set("GIT_WORK_TREE", other.path())
      .set("GIT_INDEX_FILE", other / ".git/index")
      .set("GIT_CONFIG_PARAMETERS", "'core.bare'='true'");
  // The comparison holds because TempFolder stores the canonical path, which is also what git
  // prints, followed by a newline.
  EXPECT_EQ(run_git(asked.path(), {"rev-parse", "--show-toplevel"}).value(), asked.path() + "\n");
  EXPECT_EQ(run_git(asked.path(), {"ls-files", "-z"}).value(), "asked.txt\0"s);
}

}  // namespace
}  // namespace tessvane::editor
