#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "framework/builder.hpp"

namespace tessvane::shell {

// The menu-event handler: carries out the File menu's commands.
void handle_menu_event(framework::App& app, const framework::MenuEvent& event);

// Opens a main window labelled "main-" and the counter's next value; a number is
// used up also when the window cannot be built.
void open_new_main_window(framework::App& app, std::atomic<std::uint64_t>& counter);

// The open panel's answer: a picked file opens in the editor.
void open_picked_file(framework::App& app, const std::optional<std::filesystem::path>& picked);

}  // namespace tessvane::shell
