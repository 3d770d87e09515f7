#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tessvane::platform {

// One extended attribute: user.*, security.*, trusted.* or system.* (the POSIX
// access control lists among them), as the file system holds it.
struct ExtendedAttribute {
  std::string name;
  std::string value;
};

// Every extended attribute of the file at `path` (a link itself, not followed);
// none on a file system without them; nothing at all when one of them cannot be
// read, so that no caller takes a partial list for the whole.
std::optional<std::vector<ExtendedAttribute>> read_extended_attributes(const std::string& path);

// Makes `attributes` the open file's extended attributes, removing any other it
// was given at its creation (an inherited access list); false when one cannot be
// set or removed.
bool give_extended_attributes(int fd, const std::vector<ExtendedAttribute>& attributes);

}  // namespace tessvane::platform
