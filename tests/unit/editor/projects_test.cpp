/*
 * Checks list_projects_blocking and list_projects_response against registry files placed in a home
 * folder made for each test. It covers which of config.json and projects.json is read, how
 * malformed or odd JSON is handled, how entries are ordered and when exists is true. SetUp creates
 * the registry folder and points HOME at the temporary home, and listed renders the current
 * listing as response text.
 */
#include "editor/projects.hpp"

#include "git_fixture.hpp"

#include <filesystem>

namespace tessvane::editor {
namespace {

using namespace std::string_literals;
using testing::put_file;
using testing::TempFolder;

namespace fs = std::filesystem;

// A home folder of the test's own, with the registry files it is given.
class ProjectsTest : public ::testing::Test {
 protected:
  TempFolder home;
  // registry is built from home, which is declared first and so is constructed first.
  std::string registry = home / ".config/tessvane";
  tessvane::testing::ScopedEnv env;
  void SetUp() override {
    fs::create_directories(registry);
    env.set("HOME", home.path());
  }
  std::string listed() { return list_projects_response(list_projects_blocking()); }
};

TEST_F(ProjectsTest, RegistryFilesAndWhatIsListed) {
  const std::string other = R"({"projects":{"other":{"path":"/o"}}})";
  struct Case {
    std::string name;
    std::optional<std::string> config;    // none: no config.json
    std::optional<std::string> projects;  // none: no projects.json
    std::string expected;
  };
  // In these cases a config.json that exists and is valid UTF-8 is the only file read.
  // projects.json is read when config.json is missing or not UTF-8, but any other malformed
  // config.json gives an empty list. Trailing white space is accepted; a byte-order mark or a
  // second document is not. Members without a string path are dropped and relative paths are kept.
  // Names sort byte by byte, so B precedes a and é comes last. For a repeated name only the last
  // value counts, so b is dropped because its last value has no path.
  const std::vector<Case> cases = {
      {"neither file", std::nullopt, std::nullopt, "[]"},
      {"config.json read", R"({"servers":{},"projects":{"web":{"path":"/w","x":1}}})", other,
       R"([{"project":"web","path":"/w","exists":false}])"},
      {"config.json missing", std::nullopt, other, R"([{"project":"other","path":"/o","exists":false}])"},
      {"config.json not UTF-8", "{\"projects\":{\"\xFF\":{\"path\":\"/x\"}}}", other,
       R"([{"project":"other","path":"/o","exists":false}])"},
      {"config.json not JSON", "{\"projects\":", other, "[]"},
      {"config.json with more after the document", R"({"projects":{}} {})", other, "[]"},
      {"white space after the document", "{\"projects\":{\"a\":{\"path\":\"/a\"}}}\r\n\t ", std::nullopt,
       R"([{"project":"a","path":"/a","exists":false}])"},
      {"byte-order mark", "\xEF\xBB\xBF{\"projects\":{\"a\":{\"path\":\"/a\"}}}", other, "[]"},
      {"no projects member", R"({"servers":{}})", other, "[]"},
      {"projects not an object", R"({"projects":[{"path":"/a"}]})", other, "[]"},
      {"root not an object", R"([1])", other, "[]"},
      {"empty projects", R"({"projects":{}})", other, "[]"},
      {"members without a string path",
       R"({"projects":{"s":"/s","n":{"path":5},"z":{"path":null},"o":{},"ok":{"path":"rel/dir"}}})", std::nullopt,
       R"([{"project":"ok","path":"rel/dir","exists":false}])"},
      {"byte-wise order",
       R"({"projects":{"b":{"path":"1"},"\u00e9":{"path":"5"},"B":{"path":"2"},"ab":{"path":"3"},"a":{"path":"4"}}})",
       std::nullopt,
       "[{\"project\":\"B\",\"path\":\"2\",\"exists\":false},{\"project\":\"a\",\"path\":\"4\",\"exists\":false},"
       "{\"project\":\"ab\",\"path\":\"3\",\"exists\":false},{\"project\":\"b\",\"path\":\"1\",\"exists\":false},"
       "{\"project\":\"\xC3\xA9\",\"path\":\"5\",\"exists\":false}]"},
      {"repeated name keeps the last value",
       R"({"projects":{"a":{"path":"/first"},"b":{"path":"/kept"},"a":{"path":"/last"},"b":{"nopath":1}}})",
       std::nullopt, R"([{"project":"a","path":"/last","exists":false}])"},
  };
  for (const auto& c : cases) {
    // Both files are removed before each case so nothing from the previous case is read;
    // fs::remove returns false rather than throwing when a file is absent.
    fs::remove(registry + "/config.json");
    fs::remove(registry + "/projects.json");
    if (c.config) put_file(registry + "/config.json", *c.config);
    if (c.projects) put_file(registry + "/projects.json", *c.projects);
    EXPECT_EQ(listed(), c.expected) << c.name;
  }
}

TEST_F(ProjectsTest, ConfigFolderInsteadOfAFileFallsBackToProjectsJson) {
  // A folder named config.json cannot be read as a file and counts like a missing config.json.
  fs::create_directories(registry + "/config.json");
  put_file(registry + "/projects.json", R"({"projects":{"p":{"path":"/p"}}})");
  EXPECT_EQ(listed(), R"([{"project":"p","path":"/p","exists":false}])");
}

TEST_F(ProjectsTest, ExistsIsTrueOnlyForFolders) {
  TempFolder places;
  fs::create_directories(places / "folder");
  put_file(places / "file", "x");
  fs::create_directory_symlink(places / "folder", places / "link");
  // The digit at the start of each name makes the byte-wise listing order match the order of the
  // expected vector below.
  put_file(registry + "/config.json", R"({"projects":{"1 folder":{"path":")" + places / "folder" +
                                          R"("},"2 file":{"path":")" + places / "file" + R"("},"3 missing":{"path":")" +
                                          places / "missing" + R"("},"4 link":{"path":")" + places / "link" +
                                          R"("},"5 empty":{"path":""}}})");
  const auto entries = list_projects_blocking();
  std::vector<std::pair<std::string, bool>> exists;
  for (const auto& e : entries) exists.emplace_back(e.project, e.exists);
  // A link to a folder counts as existing, while a file, a missing path and the empty path do not.
  EXPECT_EQ(exists, (std::vector<std::pair<std::string, bool>>{
                        {"1 folder", true}, {"2 file", false}, {"3 missing", false}, {"4 link", true}, {"5 empty", false}}));
}

TEST_F(ProjectsTest, HomeUnsetOrEndingInASeparator) {
  put_file(registry + "/config.json", R"({"projects":{"a":{"path":"/a"}}})");
  // A trailing separator on HOME still finds the registry below it.
  env.set("HOME", home.path() + "/");
  EXPECT_EQ(listed(), R"([{"project":"a","path":"/a","exists":false}])");
  env.unset("HOME");
  // With HOME unset the list is empty, although the registry file is still in place.
  EXPECT_EQ(listed(), "[]");
}

}  // namespace
}  // namespace tessvane::editor
