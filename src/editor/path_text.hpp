#pragma once
#include <string_view>

namespace tessvane::editor {

// Every system call reads a path as a C string and stops at its first NUL byte, so
// a text holding one would name another file than the one asked for (the page's
// texts are JSON strings, which can carry "\u0000"). Such texts are refused before
// they reach the system.
inline bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

inline constexpr const char* nul_path_error = "path contains a NUL byte";

}  // namespace tessvane::editor
