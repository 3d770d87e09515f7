#pragma once
#include "framework/app.hpp"

namespace tessvane::shell {

// The application menu, File with the program's own commands, Edit and Window.
framework::MenuBar application_menu_bar();

// Installs the application's menu bar in place of the framework's default one.
framework::Status build_menu_bar(framework::App& app);

}  // namespace tessvane::shell
