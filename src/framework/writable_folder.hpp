#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tessvane::framework {

// The first of `candidates` that exists as a folder, or can be made one, and takes a
// new file; nothing when none does.
std::optional<std::string> first_writable_folder(const std::vector<std::string>& candidates);

}  // namespace tessvane::framework
