#include "framework/app_folders.hpp"

#include <gtest/gtest.h>

namespace tessvane::framework {
namespace {

using nlohmann::json;

UserFolders sample_folders() {
  UserFolders folders;
  folders.home = "/home/ada";
  folders.config = "/home/ada/.config";
  folders.data = "/home/ada/.local/share";
  folders.cache = "/home/ada/.cache";
  folders.state = "/home/ada/.local/state";
  folders.temp = "/tmp";
  folders.download = "/home/ada/Downloads";
  folders.picture = "/home/ada/Pictures";
  return folders;  // no document, desktop, video or audio folder configured
}

TEST(ResolveDirectory, NamesFoldersAndTheApplicationsOwn) {
  struct Case {
    json args;
    const char* answer;  // nullptr: an error
  } const cases[] = {
      {{{"directory", "home"}}, "/home/ada"},
      {{{"directory", "config"}, {"path", "tessvane/settings.json"}},
       "/home/ada/.config/tessvane/settings.json"},
      {{{"directory", "download"}, {"path", "a/./b/../c.zip"}}, "/home/ada/Downloads/a/c.zip"},
      {{{"directory", "temp"}, {"path", nullptr}}, "/tmp"},
      {{{"directory", "appConfig"}}, "/home/ada/.config/com.example.app"},
      {{{"directory", "appData"}, {"path", "boards"}}, "/home/ada/.local/share/com.example.app/boards"},
      {{{"directory", "appCache"}, {"path", ""}}, "/home/ada/.cache/com.example.app"},
      {{{"directory", "appLog"}}, "/home/ada/.local/state/com.example.app"},
      {{{"directory", "picture"}, {"path", "shots/"}}, "/home/ada/Pictures/shots"},
      {{{"directory", "document"}}, nullptr},  // not configured here
      {{{"directory", "Home"}}, nullptr},      // names are case-sensitive
      {{{"directory", "applog"}}, nullptr},
      {{{"directory", "home"}, {"path", 3}}, nullptr},
      {{{"path", "x"}}, nullptr},
      {json::array(), nullptr},
  };
  for (const auto& c : cases) {
    const auto answer = resolve_directory(sample_folders(), "com.example.app", c.args);
    if (c.answer) {
      ASSERT_TRUE(answer) << c.args << ": " << answer.error();
      EXPECT_EQ(json::parse(*answer), c.answer) << c.args;
    } else {
      EXPECT_FALSE(answer) << c.args << " answered " << *answer;
    }
  }
}

TEST(ResolveDirectory, ErrorsSayWhatIsMissing) {
  EXPECT_EQ(resolve_directory(sample_folders(), "id", {{"directory", "video"}}).error(),
            "no video folder is configured on this system");
  EXPECT_EQ(resolve_directory(sample_folders(), "id", {{"directory", "runtime"}}).error(),
            "unknown directory runtime");
}

}  // namespace
}  // namespace tessvane::framework
