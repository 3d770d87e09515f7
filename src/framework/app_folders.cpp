/*
 * Maps a directory name from a page's request onto one of the user's folders. The table pairs each
 * name with a UserFolders member. resolve_directory validates the arguments and finds the name,
 * then joins the folder, the identifier for the application's own folders, and the optional path
 * through the "join" path command.
 */
#include "framework/app_folders.hpp"

#include <array>
#include <utility>

#include "framework/path_commands.hpp"

namespace tessvane::framework {
namespace {

struct Directory {
  std::string_view name;
  // Pointer to member, read as folders.*folder, so one constant table serves any UserFolders
  // value.
  std::string UserFolders::*folder;
  bool own = false;  // the application's own folder inside it
};

// Logs have no folder of their own on this platform; the state folder is where the
// desktop's conventions put them.
constexpr std::array directories{
    Directory{"home", &UserFolders::home},
    Directory{"config", &UserFolders::config},
    Directory{"data", &UserFolders::data},
    Directory{"cache", &UserFolders::cache},
    Directory{"temp", &UserFolders::temp},
    Directory{"download", &UserFolders::download},
    Directory{"document", &UserFolders::document},
    Directory{"desktop", &UserFolders::desktop},
    Directory{"picture", &UserFolders::picture},
    Directory{"video", &UserFolders::video},
    Directory{"audio", &UserFolders::audio},
    Directory{"appConfig", &UserFolders::config, true},
    Directory{"appData", &UserFolders::data, true},
    Directory{"appCache", &UserFolders::cache, true},
    Directory{"appLog", &UserFolders::state, true},
};

}  // namespace

Result<std::string> resolve_directory(const UserFolders& folders, std::string_view identifier,
                                      const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("directory") || !args["directory"].is_string())
    return fail("missing required key directory");
  const std::string name = args["directory"];
  std::string path;
  // A null path counts as absent, and so does an empty string, since an empty path is never
  // appended.
  if (args.contains("path") && !args["path"].is_null()) {
    if (!args["path"].is_string()) return fail("path must be a string");
    path = args["path"];
  }
  for (const auto& directory : directories) {
    if (directory.name != name) continue;
    const std::string& folder = folders.*directory.folder;
    // An empty folder means the system has none configured, so nothing is joined.
    if (folder.empty()) return fail("no " + name + " folder is configured on this system");
    // For "appConfig" with path "x.json" the pieces are the config folder, the identifier and
    // "x.json", in that order.
    auto paths = nlohmann::json::array({folder});
    if (directory.own) paths.push_back(identifier);
    if (!path.empty()) paths.push_back(path);
    return run_path_command("join", {{"paths", std::move(paths)}});
  }
  // Names compare exactly, so "AppConfig" lands here.
  return fail("unknown directory " + name);
}

}  // namespace tessvane::framework
