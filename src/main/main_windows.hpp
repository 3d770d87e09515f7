#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app.hpp"

namespace tessvane::shell {

// The splash page's background (its `--bg`, in every colour scheme): a main window
// shows it from its first frame on.
inline constexpr std::string_view splash_background = "#141213";

// Builds a main window: the splash page, which then shows the board.
framework::Status create_main_window(framework::App& app, const std::string& label);

// Board addresses stay in the window; anything else goes to the system's opener.
bool navigation_allowed(framework::App& app, const std::optional<std::string>& base_host,
                        const platform::url::Url& url);

// The first free destination in `folder` for a download named `name`: name,
// 1-name, 2-name, ...
std::filesystem::path free_download_path(const std::filesystem::path& folder,
                                         const std::filesystem::path& proposed);

}  // namespace tessvane::shell
