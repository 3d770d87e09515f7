/*
 * Tests read_base_file_blocking, which reads a file as it was at a git revision, against a
 * temporary repository with two commits. Content comes back with invalid UTF-8 replaced, and every
 * git failure becomes the empty text. Content over the editor size cap or seen as binary is
 * refused with the same words the working-file reader uses. Revisions that begin with a dash are
 * read as names, never as git options.
 */
#include "editor/base_file.hpp"

#include "editor/file_read.hpp"

#include "git_fixture.hpp"

#include <filesystem>

namespace tessvane::editor {
namespace {

using namespace std::string_literals;
using testing::GitTest;
using testing::put_file;
using testing::TempFolder;

// SetUp commits a first version holding CRLF and an invalid 0xFF byte, keeps that commit's id in
// first, then commits a second version.
class BaseFileTest : public GitTest {
 protected:
  TempFolder temp;
  std::string repo = temp / "repo";
  std::string first;
  void SetUp() override {
    // The path has a subfolder and a space, so it must reach git as one argument.
    make_repo(repo, {{"dir/file one.txt", "first\r\nversion\xFF\n"}});
    first = head(repo);
    put_file(repo + "/dir/file one.txt", "second\n");
    commit_all(repo, "second");
  }
};

TEST_F(BaseFileTest, ContentAtTheRevisionAsGitGivesIt) {
  // CRLF is kept as it is, while the 0xFF byte becomes a replacement character.
  EXPECT_EQ(read_base_file_blocking(repo, "dir/file one.txt", first), "first\r\nversion\xEF\xBF\xBD\n");
  EXPECT_EQ(read_base_file_blocking(repo, "dir/file one.txt", "HEAD"), "second\n");
  EXPECT_EQ(read_base_file_response("a\"b\n"), R"("a\"b\n")");
}

TEST_F(BaseFileTest, EveryFailureIsTheEmptyText) {
  EXPECT_EQ(read_base_file_blocking(repo, "absent.txt", "HEAD"), "");
  EXPECT_EQ(read_base_file_blocking(repo, "dir/file one.txt", "no-such-revision"), "");
  EXPECT_EQ(read_base_file_blocking(temp / "missing", "dir/file one.txt", "HEAD"), "");
  // temp.path() exists but is not a repository, since the repository is a folder inside it.
  EXPECT_EQ(read_base_file_blocking(temp.path(), "dir/file one.txt", "HEAD"), "");
}

// The base is held to the working file's limits: never more than the cap read, and
// what would not open as a text refused with the same words.
TEST_F(BaseFileTest, ContentTheEditorWouldNotOpenIsRefusedAsReadFileRefusesIt) {
  struct Case {
    std::string name, content;
    std::optional<std::string> error;  // none: the content comes back
  } const cases[] = {
      {"exactly the cap.txt", std::string(editor_size_cap, 'a'), std::nullopt},
      {"over the cap.txt", std::string(20'000'000, 'a'), "file is 19 MiB — over the 8 MiB editor cap"},
      {"just over.txt", std::string(editor_size_cap + 1, 'a'), "file is 8 MiB — over the 8 MiB editor cap"},
      {"binary.bin", "PK\x03\x04"s + std::string(100, '\0'), "binary file"},
      {"late NUL.txt", std::string(8000, 'a') + "\0"s, std::nullopt},
  };
  for (const auto& c : cases) put_file(repo + "/" + c.name, c.content);
  commit_all(repo, "large and binary");
  for (const auto& c : cases) {
    const auto base = read_base_file_blocking(repo, c.name, "HEAD");
    if (c.error) {
      EXPECT_EQ(base, std::unexpected(*c.error)) << c.name;
    } else {
      ASSERT_TRUE(base.has_value()) << c.name << ": " << base.error();
      EXPECT_TRUE(*base == c.content) << c.name;
    }
  }
}

TEST_F(BaseFileTest, BaseBeginningWithADashIsNeverAnOption) {
  // A branch named "-first" must be read as a revision, giving the first version.
  git(repo, {"update-ref", "refs/heads/-first", first});
  EXPECT_EQ(read_base_file_blocking(repo, "dir/file one.txt", "-first"), "first\r\nversion\xEF\xBF\xBD\n");
  const std::string planted = temp / "planted";
  // Taken as an option, "--output=" would write a file. The check confirms that no such file
  // appears and that the result is the empty text.
  EXPECT_EQ(read_base_file_blocking(repo, "x", "--output=" + planted), "");
  EXPECT_FALSE(std::filesystem::exists(planted));
}

}  // namespace
}  // namespace tessvane::editor
