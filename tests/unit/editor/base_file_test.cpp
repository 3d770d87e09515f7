#include "editor/base_file.hpp"

#include "git_fixture.hpp"

#include <filesystem>

namespace tessvane::editor {
namespace {

using namespace std::string_literals;
using testing::GitTest;
using testing::put_file;
using testing::TempFolder;

class BaseFileTest : public GitTest {
 protected:
  TempFolder temp;
  std::string repo = temp / "repo";
  std::string first;
  void SetUp() override {
    make_repo(repo, {{"dir/file one.txt", "first\r\nversion\xFF\n"}});
    first = head(repo);
    put_file(repo + "/dir/file one.txt", "second\n");
    commit_all(repo, "second");
  }
};

TEST_F(BaseFileTest, ContentAtTheRevisionAsGitGivesIt) {
  EXPECT_EQ(read_base_file_blocking(repo, "dir/file one.txt", first), "first\r\nversion\xEF\xBF\xBD\n");
  EXPECT_EQ(read_base_file_blocking(repo, "dir/file one.txt", "HEAD"), "second\n");
  EXPECT_EQ(read_base_file_response("a\"b\n"), R"("a\"b\n")");
}

TEST_F(BaseFileTest, EveryFailureIsTheEmptyText) {
  EXPECT_EQ(read_base_file_blocking(repo, "absent.txt", "HEAD"), "");
  EXPECT_EQ(read_base_file_blocking(repo, "dir/file one.txt", "no-such-revision"), "");
  EXPECT_EQ(read_base_file_blocking(temp / "missing", "dir/file one.txt", "HEAD"), "");
  EXPECT_EQ(read_base_file_blocking(temp.path(), "dir/file one.txt", "HEAD"), "");
}

TEST_F(BaseFileTest, BaseBeginningWithADashIsNeverAnOption) {
  git(repo, {"update-ref", "refs/heads/-first", first});
  EXPECT_EQ(read_base_file_blocking(repo, "dir/file one.txt", "-first"), "first\r\nversion\xEF\xBF\xBD\n");
  const std::string planted = temp / "planted";
  EXPECT_EQ(read_base_file_blocking(repo, "x", "--output=" + planted), "");
  EXPECT_FALSE(std::filesystem::exists(planted));
}

}  // namespace
}  // namespace tessvane::editor
