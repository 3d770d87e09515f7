/*
 * Sends texts holding a NUL byte to the editor commands through the fake app, and to run_git
 * directly. Each must be refused with a fixed message, except is_dir, which answers false; some
 * tests also check that no file was written or changed. run builds a fake call, starts the
 * command's task on the shared runtime's blocking pool and waits for the answer. rejection expects
 * that answer to be a rejection and returns its text. NulByteTest gives each test a repository
 * with one tracked file and a victim file beside it.
 */
#include "editor/editor_commands.hpp"
#include "editor/git_runner.hpp"
#include "editor/projects.hpp"
#include "framework/fake/fake_app.hpp"
#include "platform/async_runtime.hpp"

#include "git_fixture.hpp"

#include <filesystem>

namespace tessvane::editor {
namespace {

using framework::fake::FakeResponder;
using testing::file_content;
using testing::names_in;
using testing::put_file;
using testing::TempFolder;
using namespace std::string_literals;

// A text with a NUL byte reaches every system call cut short at the NUL, so it
// would name another file or another git argument; each command refuses it.
FakeResponder::Answer run(const std::string& name, nlohmann::json payload) {
  auto call = framework::fake::make_call(name, {});
  auto task = editor_command_task(name, std::move(payload), platform::AsyncRuntime::instance().blocking());
  // The task is dereferenced unchecked, so run only suits command names that yield a task.
  framework::respond_async(call, std::move(*task));
  return std::static_pointer_cast<FakeResponder>(call.responder)->wait();
}

std::string rejection(const std::string& name, nlohmann::json payload) {
  const auto answer = run(name, payload);
  EXPECT_FALSE(answer.resolved) << name << " " << payload << " answered " << answer.json;
  // A resolved answer has already failed the test above; returning empty text avoids parsing an
  // answer that is no error message.
  if (answer.resolved) return {};
  return nlohmann::json::parse(answer.json).get<std::string>();
}

class NulByteTest : public testing::GitTest {
 protected:
  void SetUp() override {
    // SetUp runs after the constructors, so GitTest's cleared git environment is already in force
    // when make_repo starts git.
    make_repo(repo, {{"a.txt", "tracked\n"}});
    put_file(temp / "victim.txt", "precious\n");
  }
  TempFolder temp;
  // repo is built from temp, which is declared first and so is initialised first.
  const std::string repo = temp / "repo";
};

TEST_F(NulByteTest, WriteFileWritesNothing) {
  // The NUL sits in the middle, at the end, at the start and alone; cut at the NUL, the first two
  // would name victim.txt itself.
  for (const auto& path : {temp / "victim.txt\0.bak"s, temp / "victim.txt\0"s, temp / "\0victim.txt"s,
                           temp / "new.txt\0"s, "\0"s}) {
    EXPECT_EQ(rejection("write_file", {{"path", path}, {"content", "overwritten"}}), "path contains a NUL byte");
  }
  EXPECT_EQ(file_content(temp / "victim.txt"), "precious\n");
  // Only the two names made in SetUp remain, so no file under a cut-short or new name was created.
  EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"repo", "victim.txt"}));
}

TEST_F(NulByteTest, ReadFileReadsNothing) {
  for (const auto& path : {temp / "victim.txt\0/etc/shadow"s, temp / "victim.txt\0"s, "/etc/hostname\0"s, "\0"s})
    EXPECT_EQ(rejection("read_file", {{"path", path}}), "path contains a NUL byte");
}

TEST_F(NulByteTest, IsDirAnswersFalse) {
  // is_dir refuses nothing: for each of these paths the answer is the plain JSON false.
  for (const auto& path : {"/\0/x"s, temp.path() + "\0"s, "\0"s, temp / "\0"s})
    EXPECT_EQ(run("is_dir", {{"path", path}}).json, "false");
}

TEST_F(NulByteTest, RepoInfoRunsNoGit) {
  for (const auto& path : {repo + "/a.txt\0x"s, repo + "\0/x"s, repo + "/\0"s, "\0"s})
    EXPECT_EQ(rejection("repo_info", {{"path", path}}), "path contains a NUL byte");
}

TEST_F(NulByteTest, RepoFilesRunsNoGit) {
  // The refusal carries the git runner's folder message, not the path message of read_file and
  // repo_info.
  for (const auto& root : {repo + "\0"s, repo + "\0/x"s, "\0"s})
    EXPECT_EQ(rejection("repo_files", {{"root", root}}), "git: folder contains a NUL byte");
}

TEST_F(NulByteTest, ChangedFilesRunsNoGit) {
  struct Case {
    std::string root, base, text;
  } const cases[] = {
      {repo + "\0/x"s, "HEAD", "git: folder contains a NUL byte"},
      {repo, "HEAD\0--output=x"s, "git: argument contains a NUL byte"},
      {repo, "\0"s, "git: argument contains a NUL byte"},
  };
  // A NUL in root gives the folder message, and a NUL in base, even as its only character, gives
  // the argument message.
  for (const auto& c : cases) EXPECT_EQ(rejection("changed_files", {{"root", c.root}, {"base", c.base}}), c.text);
  // None of the cases made a file named x inside the repository.
  EXPECT_FALSE(std::filesystem::exists(repo + "/x"));
}

TEST_F(NulByteTest, ReadBaseFileShowsNoOtherFile) {
  struct Case {
    std::string root, rel, base, text;
  } const cases[] = {
      {repo, "a.txt\0.orig"s, "HEAD", "git: argument contains a NUL byte"},
      {repo, "a.txt", "HEAD\0"s, "git: argument contains a NUL byte"},
      {repo + "\0/x"s, "a.txt", "HEAD", "git: folder contains a NUL byte"},
  };
  // Each field in turn holds the NUL: rel and base give the argument message, root gives the
  // folder message.
  for (const auto& c : cases)
    EXPECT_EQ(rejection("read_base_file", {{"root", c.root}, {"rel", c.rel}, {"base", c.base}}), c.text);
  // Without a NUL every git failure is still the empty text.
  EXPECT_EQ(run("read_base_file", {{"root", repo}, {"rel", "missing.txt"}, {"base", "HEAD"}}).json, "\"\"");
}

TEST_F(NulByteTest, RunGitRefusesBeforeStartingGit) {
  struct Case {
    std::string folder;
    std::vector<std::string> arguments;
    std::string text;
  } const cases[] = {
      {repo + "\0"s, {"status"}, "git: folder contains a NUL byte"},
      {repo, {"rev-parse", "HEAD\0"s}, "git: argument contains a NUL byte"},
      {repo, {"\0status"s}, "git: argument contains a NUL byte"},
  };
  for (const auto& c : cases) {
    // run_git gives the same texts as the commands above, whether the NUL sits inside an argument
    // or starts one.
    const auto result = run_git(c.folder, c.arguments);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.text);
  }
}

TEST_F(NulByteTest, ARegistryPathWithANulIsNoFolder) {
  tessvane::testing::ScopedEnv env;
  env.set("HOME", temp.path());
  put_file(temp / ".config/tessvane/config.json",
           R"({"projects":{"cut":{"path":")" + temp.path() + R"(\u0000/x"},"whole":{"path":")" + temp.path() +
               R"("}}})");
  const auto entries = list_projects_blocking();
  // Byte-wise order puts "cut" before "whole", so the entries can be checked by index.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, temp.path() + "\0/x"s);
  // The path is listed whole, NUL included, yet counts as no folder, although the part before the
  // NUL is an existing folder.
  EXPECT_FALSE(entries[0].exists);
  EXPECT_TRUE(entries[1].exists);
}

}  // namespace
}  // namespace tessvane::editor
