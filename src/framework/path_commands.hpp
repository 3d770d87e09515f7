#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/status.hpp"

namespace tessvane::framework {

// The path module's text operations ("plugin:path|…" but resolve_directory, which
// needs the platform's folders); each answers a JSON text. Arguments: `path` for
// basename (with an optional `ext` to strip), dirname, extname, is_absolute and
// normalize; `paths` (strings) for join and resolve.
Result<std::string> run_path_command(std::string_view command, const nlohmann::json& args);

}  // namespace tessvane::framework
