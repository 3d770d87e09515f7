#pragma once
#include "framework/app_folders.hpp"

namespace tessvane::framework::gtk {

// The user's folders as GLib reads them from the environment and user-dirs.dirs.
UserFolders user_folders();

}  // namespace tessvane::framework::gtk
