#pragma once
#include <string_view>
#include <vector>

namespace tessvane::editor {

// Cuts git's NUL-separated output (the "-z" forms) into its fields. Empty fields are
// dropped wherever they stand, so the empty field behind the final NUL never counts.
std::vector<std::string_view> split_nul_fields(std::string_view output);

}  // namespace tessvane::editor
