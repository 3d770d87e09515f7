#pragma once
#include <string_view>

namespace tessvane::editor {

// Whether two URL texts are on the same web origin: scheme, serialised host and
// port (with the known default ports filled in) all equal. Texts that do not
// parse as absolute URLs are never the same origin, not even as each other.
bool same_origin(std::string_view a, std::string_view b);

}  // namespace tessvane::editor
