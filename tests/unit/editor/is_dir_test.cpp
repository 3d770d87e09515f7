/*
 * Checks is_dir_blocking over a table of paths: only an existing folder, or a symbolic link that
 * resolves to one, counts. A file, a link to a file, a dangling link, a missing path, a path
 * through a file and the empty string all give false, and is_dir_response renders the result as
 * the text true or false.
 */
#include "editor/folder_test.hpp"

#include "git_fixture.hpp"

#include <filesystem>

namespace tessvane::editor {
namespace {

using testing::put_file;
using testing::TempFolder;

TEST(IsDirTest, OnlyExistingFoldersLinksFollowed) {
  TempFolder temp;
  put_file(temp / "file.txt", "x");
  std::filesystem::create_directory_symlink(temp.path(), temp / "folder link");
  std::filesystem::create_symlink(temp / "file.txt", temp / "file link");
  std::filesystem::create_symlink(temp / "missing", temp / "dangling");

  const std::vector<std::pair<std::string, bool>> cases = {
      {temp.path(), true},         {temp / "folder link", true}, {temp / "file.txt", false},
      {temp / "file link", false}, {temp / "dangling", false},   {temp / "missing", false},
      {temp / "file.txt/x", false}, {"", false},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(is_dir_blocking(path), expected) << path;
  EXPECT_EQ(is_dir_response(true), "true");
  EXPECT_EQ(is_dir_response(false), "false");
}

}  // namespace
}  // namespace tessvane::editor
