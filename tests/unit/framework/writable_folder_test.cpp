/*
 * Checks that first_writable_folder walks its candidate paths in order and returns the first one
 * it can create and write into, or no value when none qualifies. A scratch directory under the
 * system temp folder holds a plain file, so a path beneath it can never become a folder, and an
 * empty existing directory. Every case runs from one table, and the scratch tree is removed at the
 * end.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "framework/writable_folder.hpp"

namespace tessvane::framework {
namespace {

TEST(WritableFolder, TakesTheFirstFolderThatCanBeMadeAndWritten) {
  std::string root = (std::filesystem::temp_directory_path() / "writable-folder-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX suffix in place, which is why root is a mutable string whose
  // buffer is passed.
  ASSERT_NE(::mkdtemp(root.data()), nullptr);
  std::ofstream(root + "/a-file") << "x";
  const std::string under_file = root + "/a-file/filters";
  const std::string missing = root + "/runtime/app/filters";
  const std::string existing = root + "/existing";
  std::filesystem::create_directory(existing);

  const struct {
    const char* name;
    std::vector<std::string> candidates;
    std::optional<std::string> expected;
  } cases[] = {
      {"a folder under a file is passed over for the next, which is made", {under_file, missing}, missing},
      {"the first usable one wins", {existing, missing}, existing},
      {"an empty name is no folder", {"", existing}, existing},
      {"none usable", {under_file, root + "/a-file"}, std::nullopt},
      {"no candidates", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_writable_folder(c.candidates), c.expected) << c.name;
  }
  // Only the first case could have made this nested path, so its existence shows that missing
  // parents are created as well.
  EXPECT_TRUE(std::filesystem::is_directory(missing));
  // The probe file is not left behind.
  EXPECT_TRUE(std::filesystem::is_empty(existing));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tessvane::framework
