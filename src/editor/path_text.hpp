/*
 * Shares the NUL-byte test and its error text across editor path handling.
 */
#pragma once
#include "platform/text.hpp"

namespace tessvane::editor {

using platform::holds_nul;

inline constexpr const char* nul_path_error = "path contains a NUL byte";

}  // namespace tessvane::editor
