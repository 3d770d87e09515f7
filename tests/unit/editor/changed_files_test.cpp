/*
 * Tests that list the files changed in a git repository against a base revision, both by running
 * changed_files_blocking on a fixture repository and by feeding raw NUL-separated diff output to
 * parse_name_status. Each ChangedFilesTest starts from a fresh repository whose one commit holds
 * five files. The tests then modify, delete, move, stage or leave files untracked before asking
 * for the list. Results are compared as (status, path) pairs, and changed_files_response is
 * checked for the JSON array it builds from a list.
 */
#include "editor/changed_files.hpp"

#include "git_fixture.hpp"

#include <filesystem>

namespace tessvane::editor {
namespace {

using namespace std::string_literals;
using testing::GitTest;
using testing::put_file;
using testing::TempFolder;

// The 200 repeated characters give the moved file enough content for git to pair its deletion and
// addition as one rename instead of reporting them apart.
const std::string long_text = "a text long enough that git recognises it after a move\n"s + std::string(200, 'x') + "\n";

// Keeps only the status letter and the path of each entry, in list order, so expectations stay
// short.
std::vector<std::pair<std::string, std::string>> as_pairs(const std::vector<ChangedFile>& files) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& f : files) pairs.emplace_back(f.status, f.path);
  return pairs;
}

class ChangedFilesTest : public GitTest {
 protected:
  TempFolder temp;
  std::string repo = temp / "repo";
  void SetUp() override {
    // The *.log rule keeps ignored.log out of the untracked entries in the second test.
    make_repo(repo, {{"keep.txt", "keep\n"},
                     {"modify.txt", "before\n"},
                     {"delete.txt", "gone soon\n"},
                     {"old name.txt", long_text},
                     {".gitignore", "*.log\n"}});
  }
};

TEST_F(ChangedFilesTest, NothingChangedGivesTheEmptyList) {
  const auto files = changed_files_blocking(repo, "HEAD");
  ASSERT_TRUE(files.has_value()) << files.error();
  EXPECT_TRUE(files->empty());
  EXPECT_EQ(changed_files_response(*files), "[]");
}

TEST_F(ChangedFilesTest, DiffEntriesInGitsOrderThenUntrackedFiles) {
  // A destination name with quotes and a line break checks that paths come back raw, not in git's
  // quoted form.
  const std::string odd = "new \"name\"\nwith break.txt";
  put_file(repo + "/modify.txt", "after\n");
  std::filesystem::remove(repo + "/delete.txt");
  git(repo, {"mv", "old name.txt", odd});
  put_file(repo + "/added.txt", "staged\n");
  git(repo, {"add", "added.txt"});
  put_file(repo + "/untracked one.txt", "u\n");
  put_file(repo + "/dir/z\nline.txt", "u\n");
  put_file(repo + "/ignored.log", "i\n");

  const auto files = changed_files_blocking(repo, "HEAD");
  ASSERT_TRUE(files.has_value()) << files.error();
  // Diff entries come first and untracked files follow with status U. A rename is reported under
  // its new path only, and the ignored file is absent.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"A", "added.txt"}, {"D", "delete.txt"},      {"M", "modify.txt"},
      {"R", odd},         {"U", "dir/z\nline.txt"}, {"U", "untracked one.txt"}};
  EXPECT_EQ(as_pairs(*files), expected);
  // The JSON writes path before status and escapes the quotes and line break of the odd name.
  EXPECT_EQ(changed_files_response({files->at(0), files->at(3)}),
            R"([{"path":"added.txt","status":"A"},{"path":"new \"name\"\nwith break.txt","status":"R"}])");
}

TEST_F(ChangedFilesTest, ComparesWithAnEarlierRevision) {
  const std::string first = head(repo);
  put_file(repo + "/later.txt", "later\n");
  commit_all(repo, "second");
  const auto files = changed_files_blocking(repo, first);
  ASSERT_TRUE(files.has_value()) << files.error();
  EXPECT_EQ(as_pairs(*files), (std::vector<std::pair<std::string, std::string>>{{"A", "later.txt"}}));
}

TEST_F(ChangedFilesTest, BaseGitDoesNotKnowFailsWithGitsMessage) {
  const auto files = changed_files_blocking(repo, "no-such-revision");
  ASSERT_FALSE(files.has_value());
  // The error is git's own message with its final line break removed.
  EXPECT_TRUE(files.error().starts_with("fatal: ambiguous argument 'no-such-revision'")) << files.error();
  EXPECT_FALSE(files.error().ends_with("\n"));
}

TEST_F(ChangedFilesTest, BaseBeginningWithADashIsNeverAnOption) {
  const std::string first = head(repo);
  put_file(repo + "/later.txt", "later\n");
  commit_all(repo, "second");
  // A branch literally named -first must be read as a revision, giving the same single addition as
  // the earlier revision test.
  git(repo, {"update-ref", "refs/heads/-first", first});
  const auto files = changed_files_blocking(repo, "-first");
  ASSERT_TRUE(files.has_value()) << files.error();
  EXPECT_EQ(as_pairs(*files), (std::vector<std::pair<std::string, std::string>>{{"A", "later.txt"}}));

  const std::string planted = temp / "planted";
  // Had the base reached git as an option, --output would have made git write the diff to planted;
  // the call fails and the file never appears.
  EXPECT_FALSE(changed_files_blocking(repo, "--output=" + planted).has_value());
  EXPECT_FALSE(std::filesystem::exists(planted));
}

TEST(NameStatusTest, RecordsOfTheDiffOutput) {
  struct Case {
    std::string output;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  // R and C records carry two paths and keep only the second, and their score digits are dropped
  // from the status. A record cut short is left out, while a last field without its closing NUL
  // still counts.
  const std::vector<Case> cases = {
      {"M\0a b\0R087\0old\0new\0C100\0src\0copy\0D\0gone\0"s,
       {{"M", "a b"}, {"R", "new"}, {"C", "copy"}, {"D", "gone"}}},
      {"M\0a\0T\0b"s, {{"M", "a"}, {"T", "b"}}},  // last field without its NUL
      {"M\0a\0R100\0old\0"s, {{"M", "a"}}},        // rename without its destination
      {"M\0a\0A\0"s, {{"M", "a"}}},                // status without its path
      {"\0\0M\0\0a\0\0"s, {{"M", "a"}}},           // empty fields never count
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(as_pairs(parse_name_status(c.output)), c.expected) << c.output;
}

}  // namespace
}  // namespace tessvane::editor
