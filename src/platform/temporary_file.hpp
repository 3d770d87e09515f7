#pragma once
#include <string>

namespace tessvane::platform {

// Creates a new, empty file beside `target`, named ".NAME.tessvane-PID-…" after the
// target's name and this process, with the default permissions of a new file (the
// umask applies). Gives its descriptor and sets `name`, or -1 with errno set.
int create_temporary_beside(const std::string& target, std::string& name);

// Removes the temporary files beside `target` that a process of this user left
// when it ended before its save did: only those whose process no longer runs.
void remove_stale_temporaries(const std::string& target);

}  // namespace tessvane::platform
