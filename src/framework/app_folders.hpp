#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "framework/status.hpp"

namespace tessvane::framework {

// The user's folders as the platform names them; an empty text where the system has
// none configured.
struct UserFolders {
  std::string home, config, data, cache, state, temp;
  std::string download, document, desktop, picture, video, audio;
};

// The answer of "plugin:path|resolve_directory" as a JSON text: the folder named by
// `directory` ("home", "config", …, "appConfig", …), joined with the optional `path`.
// The application's own folders are the platform folder followed by its identifier.
Result<std::string> resolve_directory(const UserFolders& folders, std::string_view identifier,
                                      const nlohmann::json& args);

}  // namespace tessvane::framework
