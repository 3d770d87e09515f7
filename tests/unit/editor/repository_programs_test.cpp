#include "editor/base_file.hpp"
#include "editor/changed_files.hpp"
#include "editor/repo_files.hpp"
#include "editor/repo_info.hpp"

#include "git_fixture.hpp"

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

namespace tessvane::editor {
namespace {

using testing::file_content;
using testing::GitTest;
using testing::put_file;
using testing::TempFolder;

// A repository on disk is outside input: its settings can name programs for git to
// run, and the editor asks git about any folder a link names. This one names a
// program in every place that git consults for the editor's questions: a
// file-system monitor, a clean filter (one with "=" in its name, one required, one
// run as a long-lived process), a hook that an index written on the way would run,
// and a clean filter in a submodule. Each program notes that it ran and then does
// what git expects of it, so that the answers stay what they would be.
class RepositoryPrograms : public GitTest {
 protected:
  TempFolder temp;
  std::string repo = temp / "repo";
  std::string ran = temp / "ran";

  std::string program(const std::string& name, const std::string& then) {
    const std::string path = temp / ("bin/" + name);
    put_file(path, "#!/bin/sh\necho " + name + " >> '" + ran + "'\n" + then + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }

  // Makes `file`'s stat data differ from the index's while its content stays, so
  // that git has to look at the content to tell.
  static void touch_later(const std::string& file) {
    const utimbuf later{2'000'000'000, 2'000'000'000};
    ::utime(file.c_str(), &later);
  }

  void SetUp() override {
    const std::string sub = temp / "sub";
    make_repo(sub, {{"s.txt", "s\n"}, {".gitattributes", "*.txt filter=inner\n"}});
    make_repo(repo, {{"README.md", "readme\n"},
                     {"a.txt", "a\n"},
                     {"b.dat", "b\n"},
                     {"c.cfg", "c\n"},
                     {".gitattributes", "*.txt filter=a=b\n*.dat filter=strict\n*.cfg filter=lfs\n"}});
    git(repo, {"-c", "protocol.file.allow=always", "submodule", "add", "-q", sub, "sub"});
    commit_all(repo, "with a submodule");

    git(repo, {"config", "core.fsmonitor", program("fsmonitor", "exit 1")});
    git(repo, {"config", "filter.a=b.clean", program("clean-a-b", "cat")});
    git(repo, {"config", "filter.strict.clean", program("clean-strict", "cat")});
    git(repo, {"config", "filter.strict.required", "true"});
    git(repo, {"config", "filter.lfs.process", program("filter-process", "exit 1")});
    git(repo + "/sub", {"config", "filter.inner.clean", program("clean-inner", "cat")});
    git(repo + "/sub", {"config", "core.fsmonitor", program("sub-fsmonitor", "exit 1")});
    program("post-index-change", "exit 0");
    std::filesystem::create_directories(repo + "/.git/hooks");
    std::filesystem::copy_file(temp / "bin/post-index-change", repo + "/.git/hooks/post-index-change");

    for (const char* file : {"/a.txt", "/b.dat", "/c.cfg", "/sub/s.txt"}) touch_later(repo + file);
    put_file(repo + "/README.md", "readme, edited\n");
  }
};

TEST_F(RepositoryPrograms, NoneRunsForAnyQuestionOfTheEditor) {
  const auto info = repo_info_blocking(repo + "/README.md");
  ASSERT_TRUE(info.has_value()) << info.error();
  EXPECT_EQ(info->root, repo);

  const auto files = repo_files_blocking(repo);
  ASSERT_TRUE(files.has_value()) << files.error();
  EXPECT_EQ(repo_files_response(*files),
            R"([".gitattributes",".gitmodules","README.md","a.txt","b.dat","c.cfg","sub"])");

  const auto changed = changed_files_blocking(repo, "HEAD");
  EXPECT_TRUE(changed.has_value()) << changed.error();
  if (changed) EXPECT_EQ(changed_files_response(*changed), R"([{"path":"README.md","status":"M"}])");

  EXPECT_EQ(read_base_file_blocking(repo, "README.md", "HEAD"), "readme\n");
  EXPECT_EQ(read_base_file_blocking(repo, "a.txt", info->merge_base), "a\n");

  EXPECT_FALSE(std::filesystem::exists(ran)) << "programs that ran:\n" << file_content(ran);
}

}  // namespace
}  // namespace tessvane::editor
