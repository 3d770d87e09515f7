#pragma once
#include <string>
#include <string_view>

#include "platform/unique_fd.hpp"

namespace tessvane::platform {

// The folder at `path`, opened once for the *at calls of a replacement: the
// temporary, the rename that puts it in place and its removal then all happen in
// this one folder, even when it is renamed meanwhile. Opened for those calls only,
// so a folder that may not be listed still serves. Invalid, with errno set, when it
// cannot be opened.
UniqueFd open_folder(const std::string& path);

// Creates a new, empty file in `folder`, named ".NAME.tessvane-PID-…" after `name`
// and this process, with the default permissions of a new file (the umask applies).
// Gives its descriptor and sets `temporary` to its name in the folder; invalid,
// with errno set, when it cannot be made.
UniqueFd create_temporary_in(int folder, std::string_view name, std::string& temporary);

// Removes the temporary files for `name` in `folder` that a process of this user
// left when it ended before its save did: only those whose process no longer runs.
void remove_stale_temporaries(int folder, std::string_view name);

}  // namespace tessvane::platform
