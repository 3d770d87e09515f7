#include "editor/repo_files.hpp"

#include <nlohmann/json.hpp>

#include "git_fixture.hpp"

namespace tessvane::editor {
namespace {

using testing::GitTest;
using testing::put_file;
using testing::TempFolder;

class RepoFilesTest : public GitTest {};

TEST_F(RepoFilesTest, TrackedAndUntrackedInGitsOrderWithoutIgnored) {
  TempFolder temp;
  const std::string repo = temp / "repo";
  make_repo(repo, {{"b.txt", "b\n"}, {"sub/a \"quoted\".txt", "a\n"}, {".gitignore", "*.log\n"}});
  put_file(repo + "/new\nline.txt", "n\n");
  put_file(repo + "/skip.log", "s\n");

  const auto files = repo_files_blocking(repo);
  ASSERT_TRUE(files.has_value()) << files.error();
  EXPECT_EQ(repo_file_paths(*files),
            (std::vector<std::string_view>{"new\nline.txt", ".gitignore", "b.txt", "sub/a \"quoted\".txt"}));
  EXPECT_EQ(repo_files_response(*files), R"(["new\nline.txt",".gitignore","b.txt","sub/a \"quoted\".txt"])");
}

TEST(RepoFilesResponse, SameBytesAsTheJsonLibraryOfTheListedPaths) {
  using namespace std::string_literals;
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {}},
      {"\0\0"s, {}},
      {"a\0"s, {"a"}},
      {"a"s, {"a"}},
      {"\0a\0\0b \"c\"\n\x1f\0"s, {"a", "b \"c\"\n\x1f"}},
      {"caf\xC3\xA9\\x\0caf\xC3\xA9\\x\0"s, {"caf\xC3\xA9\\x", "caf\xC3\xA9\\x"}},
  };
  for (const auto& [listing, paths] : cases) {
    const RepoFiles files{listing};
    EXPECT_EQ(repo_file_paths(files), std::vector<std::string_view>(paths.begin(), paths.end()));
    EXPECT_EQ(repo_files_response(files), nlohmann::json(paths).dump()) << listing;
  }
}

TEST_F(RepoFilesTest, FailureGivesTheRunnersText) {
  TempFolder temp;
  EXPECT_TRUE(repo_files_blocking(temp.path()).error().starts_with("fatal: not a git repository"));
  EXPECT_EQ(repo_files_blocking(temp / "missing").error(), "git: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace tessvane::editor
