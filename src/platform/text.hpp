#pragma once
#include <string>
#include <string_view>

namespace tessvane::platform {

// Decodes bytes as UTF-8, replacing every invalid sequence by U+FFFD the way the
// WHATWG decoder does (maximal subparts), so that texts from git, HTTP bodies and
// file names always reach JSON as valid UTF-8.
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// Removes Unicode White_Space characters at both ends of valid UTF-8 text.
std::string_view trim_unicode(std::string_view text);

// Writes text as a double-quoted literal: \" \\ \t \r \n, other control
// characters as \u{hex}.
std::string quoted_literal(std::string_view text);

bool equals_ignore_ascii_case(std::string_view a, std::string_view b);

// Every system call reads a path or an argument as a C string and stops at its first
// NUL byte, so a text holding one would name something other than what was asked
// for (JSON strings can carry "\u0000"). Such texts are refused before they reach
// the system.
inline bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace tessvane::platform
